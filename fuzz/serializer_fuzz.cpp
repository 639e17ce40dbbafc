// libFuzzer target for the binary record reader (outside data: the save file).
// Built by the `fuzz` preset (clang), or by hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     fuzz/serializer_fuzz.cpp platform/storage/BinaryReader.cpp \
//     platform/storage/BinaryWriter.cpp platform/storage/SerializedRecord.cpp -o serializer_fuzz
// Besides "never crash", it checks that whatever the reader accepts writes
// back to the very same bytes, so reader and writer agree on the format.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/storage/BinaryReader.h"
#include "platform/storage/BinaryWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    platform::Result<platform::SerializedRecord> read = platform::BinaryReader::Read(input);
    if (!read.Ok()) {
        if (read.ErrorText().empty()) std::abort();
        return 0;
    }
    platform::BinaryWriter writer;
    writer.Record(*read);
    const platform::Result<std::vector<std::uint8_t>> bytes = writer.Take();
    if (!bytes.Ok()) std::abort();
    if (bytes->size() != size || !std::equal(bytes->begin(), bytes->end(), data)) std::abort();
    return 0;
}
