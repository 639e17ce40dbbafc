// The baked navigation file reader. The input's payload size and checksum are
// set right before reading (when the input is long enough for a header; the
// checksum check itself is covered by the unit tests), so mutations
// reach the counts, indices and numbers behind it; data that passes is turned
// into a Detour mesh and queried once, as a load would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/navigation/NavigationAsset.h"
#include "platform/navigation/NavigationMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= platform::kNavigationAssetHeaderBytes) {
        const std::uint64_t payload = bytes.size() - platform::kNavigationAssetHeaderBytes;
        const std::uint64_t sum =
            platform::NavigationPayloadChecksum(bytes.data() + platform::kNavigationAssetHeaderBytes, payload);
        std::memcpy(bytes.data() + 16, &sum, 8);
        std::memcpy(bytes.data() + 24, &payload, 8);
    }
    platform::NavigationData out;
    std::string error;
    if (!platform::ReadNavigationAsset(bytes.data(), bytes.size(), out, error)) return 0;
    auto mesh = platform::NavigationMesh::Create(std::move(out), error);
    if (!mesh) return 0;
    platform::NavigationPath path;
    mesh->FindPath(platform::Vector3(0.0f), platform::Vector3(5.0f, 0.0f, 5.0f), path);
    mesh->StraightPath(path);
    return 0;
}
