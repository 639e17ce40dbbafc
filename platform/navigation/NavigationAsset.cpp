/*
 * Turns navigation data into one block of bytes and back, and moves that block to and from files.
 * Writing builds the payload first, because the header in front of it holds its checksum and size.
 * Reading tests length, signature, version, size and checksum before it parses the payload and
 * validates the result, and assigns the caller's data only after all of that. Writer and reader
 * repeat the same field order by hand, so a change in one needs the same change in the other and a
 * new version number. Failures return false with a text in error.
 */
#include "platform/navigation/NavigationAsset.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/core/Assets.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'N', 'V'};

// Appends values as their raw memory, in the machine's own byte order and without padding between
// them. The vector is borrowed and must outlive the writer.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    template <class T>
    void Put(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out_.insert(out_.end(), b, b + sizeof(T));
    }
    template <class T>
    void PutArray(const std::vector<T>& v) {
        // The element count goes first as 32 bits, then the elements in one piece: three 16-bit
        // values take 4 + 6 = 10 bytes, an empty array just 4.
        Put(static_cast<std::uint32_t>(v.size()));
        const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
        out_.insert(out_.end(), p, p + v.size() * sizeof(T));
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Every read checks the bytes left; a failed read leaves the reader failed.
class Reader {
public:
    // Borrows the bytes, which must stay alive while reading.
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), left_(n) {}
    template <class T>
    bool Get(T& v) {
        // A short read returns before it touches v or the position.
        if (left_ < sizeof(T)) return false;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }
    template <class T>
    bool GetArray(std::vector<T>& v) {
        std::uint32_t count = 0;
        if (!Get(count)) return false;
        // Tested before resize, so a damaged count cannot ask for huge memory. Dividing avoids an
        // overflow that multiplying could bring: 10 bytes left allow two 4-byte elements.
        if (count > left_ / sizeof(T)) return false;
        v.resize(count);
        // An empty vector may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (count) std::memcpy(v.data(), p_, count * sizeof(T));
        p_ += count * sizeof(T);
        left_ -= count * sizeof(T);
        return true;
    }
    std::size_t Left() const { return left_; }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};

void WritePayload(Writer& w, const NavigationData& d) {
    for (float v : d.origin) w.Put(v);
    w.Put(d.tileWorldSize);
    w.Put(d.cellSize);
    w.Put(d.cellHeight);
    w.Put(d.agentHeight);
    w.Put(d.agentRadius);
    w.Put(d.agentClimb);
    // The casts fix the width in the file, whatever integer type the fields have.
    w.Put(static_cast<std::int32_t>(d.tilesX));
    w.Put(static_cast<std::int32_t>(d.tilesZ));
    w.Put(static_cast<std::uint32_t>(d.tiles.size()));
    for (const auto& t : d.tiles) {
        w.Put(static_cast<std::int32_t>(t.x));
        w.Put(static_cast<std::int32_t>(t.z));
        for (float v : t.boundsMin) w.Put(v);
        for (float v : t.boundsMax) w.Put(v);
        w.PutArray(t.vertices);
        w.PutArray(t.polygons);
        w.PutArray(t.flags);
        w.PutArray(t.areas);
        w.PutArray(t.detailMeshes);
        w.PutArray(t.detailVertices);
        w.PutArray(t.detailTriangles);
    }
}

bool ReadPayload(Reader& r, NavigationData& d, std::string& error) {
    bool ok = true;
    // Once a read fails, ok stays false and && skips the later reads, so nothing is taken from a
    // wrong position.
    for (float& v : d.origin) ok = ok && r.Get(v);
    ok = ok && r.Get(d.tileWorldSize) && r.Get(d.cellSize) && r.Get(d.cellHeight) && r.Get(d.agentHeight) &&
         r.Get(d.agentRadius) && r.Get(d.agentClimb);
    std::int32_t tx = 0, tz = 0;
    std::uint32_t tileCount = 0;
    ok = ok && r.Get(tx) && r.Get(tz) && r.Get(tileCount);
    // The comma expression sets the text and then yields false; the other failures use the same
    // form.
    if (!ok) return error = "the file ends inside its header data", false;
    d.tilesX = tx;
    d.tilesZ = tz;
    // A tile takes at least its fixed part; more tiles than bytes is a lie.
    constexpr std::size_t kTileFixed = 4 * 2 + 4 * 6 + 4 * 7;
    // The fixed part is 60 bytes: two coordinates, six bounds and seven array counts. With 600
    // bytes left, more than 10 tiles is refused before the resize below allocates them.
    if (tileCount > r.Left() / kTileFixed) return error = "the tile count is larger than the file", false;
    d.tiles.resize(tileCount);
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        NavigationTile& t = d.tiles[i];
        std::int32_t x = 0, z = 0;
        ok = r.Get(x) && r.Get(z);
        for (float& v : t.boundsMin) ok = ok && r.Get(v);
        for (float& v : t.boundsMax) ok = ok && r.Get(v);
        ok = ok && r.GetArray(t.vertices) && r.GetArray(t.polygons) && r.GetArray(t.flags) && r.GetArray(t.areas) &&
             r.GetArray(t.detailMeshes) && r.GetArray(t.detailVertices) && r.GetArray(t.detailTriangles);
        if (!ok) return error = "tile " + std::to_string(i) + " is cut short or has a count larger than the file", false;
        t.x = x;
        t.z = z;
    }
    // The payload must be used up exactly; a remainder means that reader and writer disagree on
    // the layout.
    if (r.Left() != 0) return error = "the file has bytes after its last tile", false;
    return true;
}

}  // namespace

// Folds in each byte by xor and then multiplies, wrapping at 64 bits, so the order of the bytes
// counts as well as their values. An empty range gives the starting value.
std::uint64_t NavigationPayloadChecksum(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<std::uint8_t> WriteNavigationAsset(const NavigationData& data) {
    std::vector<std::uint8_t> payload;
    Writer pw(payload);
    WritePayload(pw, data);
    std::vector<std::uint8_t> out;
    out.reserve(kNavigationAssetHeaderBytes + payload.size());
    out.insert(out.end(), kMagic, kMagic + 4);
    Writer w(out);
    w.Put(kNavigationAssetVersion);
    // This checksum sits in the header and is not covered by the payload's own checksum.
    w.Put(data.inputChecksum);
    w.Put(NavigationPayloadChecksum(payload.data(), payload.size()));
    w.Put(static_cast<std::uint64_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool ReadNavigationAsset(const std::uint8_t* bytes, std::size_t size, NavigationData& out, std::string& error) {
    if (!bytes || size < kNavigationAssetHeaderBytes) return error = "the file is shorter than its header", false;
    if (std::memcmp(bytes, kMagic, 4) != 0) return error = "not a navigation file (bad signature)", false;
    Reader r(bytes + 4, size - 4);
    std::uint32_t version = 0;
    std::uint64_t input = 0, checksum = 0, payloadSize = 0;
    // The results of these four reads are not tested, as the length check above is there to cover
    // them.
    r.Get(version);
    r.Get(input);
    r.Get(checksum);
    r.Get(payloadSize);
    // The version is judged before the size and checksum, so a file of another version is reported
    // as that and not as damaged.
    if (version != kNavigationAssetVersion)
        return error = "navigation file version " + std::to_string(version) + " (this build reads version " +
                       std::to_string(kNavigationAssetVersion) + ")",
               false;
    if (payloadSize != r.Left()) return error = "the file's size does not match its header (truncated?)", false;
    // The header constant must equal what has been read so far, 4 + 4 + 8 + 8 + 8 = 32 bytes,
    // because this pointer is paired with r.Left().
    const std::uint8_t* payload = bytes + kNavigationAssetHeaderBytes;
    if (NavigationPayloadChecksum(payload, r.Left()) != checksum)
        return error = "the file is damaged (its checksum does not match)", false;
    // Parsing fills a local object, so a failure halfway leaves the caller's data as it was.
    NavigationData d;
    Reader pr(payload, r.Left());
    if (!ReadPayload(pr, d, error)) return false;
    d.inputChecksum = input;
    // A matching checksum shows only that the bytes are as written; whether the values fit
    // together is tested here.
    if (!d.Validate(error)) {
        error = "inconsistent navigation data: " + error;
        return false;
    }
    out = std::move(d);
    return true;
}

std::string NavigationAssetPath(const std::string& sceneName) { return Assets::PathOf("scenes", sceneName, ".nav"); }

bool SaveNavigationAssetFile(const std::string& path, const NavigationData& data, std::string& error) {
    const std::vector<std::uint8_t> bytes = WriteNavigationAsset(data);
    // Write beside the target and rename, so a failed write never leaves half a file.
    const std::string temp = path + ".part";
    {
        // The stream lives in its own block so that it is closed before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return error = "cannot write " + temp, false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return error = "cannot write " + temp, false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Reuses ec, so an error of this removal replaces that of the rename; neither goes into
        // the text.
        std::filesystem::remove(temp, ec);
        return error = "cannot replace " + path, false;
    }
    return true;
}

bool LoadNavigationAssetFile(const std::string& path, NavigationData& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return error = "cannot read " + path, false;
    // Checked before the buffer is allocated at the file's size.
    if (size > kNavigationAssetMaxBytes) return error = path + " is larger than any navigation file", false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream f(path, std::ios::binary);
    // A file that shrank since its size was taken fails here with a short read. An empty file gets
    // through and is refused by the header length check.
    if (!f || !f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return error = "cannot read " + path, false;
    if (!ReadNavigationAsset(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace platform
