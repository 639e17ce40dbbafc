#include "platform/image/ImageDecode.h"

#include <climits>
#include <cstring>

#include "platform/storage/FileRead.h"

#include <zlib.h>

// PNG only, and no file I/O from stb itself. The JPEG reader of the stb
// release we build with reads out of bounds on crafted Huffman tables (found
// by fuzz/picture_decode_fuzz; the input is a seed), so JPEG is refused
// before any decoder sees it.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {
namespace {

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
           std::uint32_t{bytes[at + 3]};
}

// Walks a PNG's chunks before stb_image reads it, because that reader trusts
// what the file says: a chunk that claims more bytes than follow makes it
// reserve that much memory, and its inflater grows its output without bound
// (a small file can inflate to gigabytes). Here every chunk must fit in the
// file and the image data must inflate to no more than the picture's size
// allows. "" when the file passes; otherwise why not.
std::string CheckPngStructure(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    std::size_t at = 8;
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = -1, interlace = 0;
    std::vector<std::pair<std::size_t, std::size_t>> data;  // offset, length of each IDAT
    bool ended = false;
    while (!ended) {
        if (bytes.size() - at < 12) return "the picture's chunks are cut short";
        const std::uint32_t length = BigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) return "a chunk of the picture claims more bytes than the file holds";
        const char* type = reinterpret_cast<const char*>(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        if (at == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return "the picture does not start with its header";
            width = BigEndian32(bytes, body);
            height = BigEndian32(bytes, body + 4);
            bitDepth = bytes[body + 8];
            colourType = bytes[body + 9];
            interlace = bytes[body + 12];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data.emplace_back(body, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at = body + length + 4;  // past the CRC
    }
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(limits.maxSide) ||
        height > static_cast<std::uint32_t>(limits.maxSide))
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, above the limit of " + std::to_string(limits.maxSide) + " per side";
    if (static_cast<std::size_t>(width) * height > limits.maxPixels)
        return "the picture has more than " + std::to_string(limits.maxPixels) + " pixels";
    int channels = 0;
    switch (colourType) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return "the picture has an unknown colour type";
    }
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        return "the picture has an unknown bit depth";
    if (data.empty()) return "the picture holds no image data";
    // One filter byte per row plus the row's bytes; interlaced pictures have
    // up to seven passes, each with its own rows: twice the plain size bounds them.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * bitDepth + 7) / 8;
    std::size_t allowed = static_cast<std::size_t>(height) * (rowBytes + 1);
    if (interlace != 0) allowed = allowed * 2 + 7 * (static_cast<std::size_t>(height) + 8);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "the picture's data cannot be checked";
    std::uint8_t scratch[16384];
    std::size_t produced = 0;
    std::string problem;
    int rc = Z_OK;
    for (const auto& [offset, length] : data) {
        stream.next_in = const_cast<Bytef*>(bytes.data() + offset);
        stream.avail_in = static_cast<uInt>(length);
        while (stream.avail_in > 0 && rc != Z_STREAM_END) {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            rc = inflate(&stream, Z_NO_FLUSH);
            produced += sizeof scratch - stream.avail_out;
            if (produced > allowed) {
                problem = "the picture's data inflates beyond its size";
                break;
            }
            if (rc != Z_OK && rc != Z_STREAM_END) {
                if (rc == Z_BUF_ERROR && stream.avail_out != 0) break;  // needs the next chunk
                problem = "the picture's data does not inflate";
                break;
            }
        }
        if (!problem.empty() || rc == Z_STREAM_END) break;
    }
    inflateEnd(&stream);
    return problem;
}

}  // namespace

Result<std::shared_ptr<const DecodedImage>> DecodeImage(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits) {
    if (bytes.empty()) return MakeError("the picture is empty");
    if (bytes.size() > limits.maxFileBytes || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return MakeError("the picture is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        if (std::string problem = CheckPngStructure(bytes, limits); !problem.empty()) return MakeError(problem);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return MakeError("JPEG pictures are not accepted, only PNG");
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return MakeError("not a PNG picture");
    if (width <= 0 || height <= 0 || width > limits.maxSide || height > limits.maxSide)
        return MakeError("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, above the limit of " + std::to_string(limits.maxSide) + " per side");
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > limits.maxPixels)
        return MakeError("the picture has more than " + std::to_string(limits.maxPixels) + " pixels");
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return MakeError(std::string("the picture does not decode (") + (reason ? reason : "unknown") + ")");
    }
    auto image = std::make_shared<DecodedImage>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(pixels);
    return std::shared_ptr<const DecodedImage>(std::move(image));
}

Result<std::shared_ptr<const DecodedImage>> DecodeImageFile(const std::string& path, const ImageLimits& limits) {
    Bytes bytes;
    if (ReadError failure = ReadRegularFile(path, limits.maxFileBytes, bytes)) {
        if (failure.fault == ReadFault::TooLarge)
            return MakeError(path + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes");
        return MakeError(failure.message);
    }
    auto decoded = DecodeImage(bytes, limits);
    if (!decoded) return MakeError(path + ": " + decoded.ErrorText());
    return decoded;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4u) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace platform
