#pragma once
// The fonts text is drawn with: a primary face (Latin, Cyrillic, digits) and
// an Arabic face, read from a font folder that is configured, never shipped
// in the repository. The folder is, in this order: the project setting
// "text": {"fontDirectory": ...} (assets/config/project.json), the
// environment variable TAVREL_FONT_DIR, or kDefaultDirectory (Debian's
// fonts-noto-core). Each face is held both by FreeType (rasterising) and by
// HarfBuzz (shaping) over one copy of the file.
//
// A missing or unreadable font is an error the caller gets as text; without
// fonts only the font path is unavailable, the headless display strings
// (DisplayText) need none.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_face_t;
struct hb_font_t;

namespace platform::text {

enum class FaceId : std::uint8_t { Primary = 0, Arabic = 1 };
constexpr std::size_t kFaceCount = 2;

struct FontFace {
    std::string path;
    std::vector<std::uint8_t> data;  // the file, shared by both libraries
    FT_FaceRec_* ft = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    int unitsPerEm = 1000;
};

class FontSet {
public:
    static constexpr const char* kDefaultDirectory = "/usr/share/fonts/truetype/noto";
    static constexpr const char* kEnvironmentVariable = "TAVREL_FONT_DIR";
    static constexpr const char* kPrimaryFile = "NotoSans-Regular.ttf";
    static constexpr const char* kArabicFile = "NotoSansArabic-Regular.ttf";
    // Fonts above this size are refused rather than loaded.
    static constexpr std::size_t kMaxFontBytes = 64u << 20;

    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The folder to read: `setting` when not empty, else the environment
    // variable, else the default.
    static std::string ResolveDirectory(std::string_view setting);
    // ResolveDirectory of the current project setting.
    static std::string ConfiguredDirectory();

    // Opens both faces from `directory`. On failure returns false, leaves the
    // set closed and describes the cause (file, folder, how to configure).
    bool Open(const std::string& directory, std::string& error);
    bool IsOpen() const { return open_; }
    const std::string& Directory() const { return directory_; }

    FontFace& Face(FaceId id) { return faces_[static_cast<std::size_t>(id)]; }
    // The face that draws `c`: Arabic-script characters the Arabic face,
    // everything else the primary one.
    static FaceId FaceFor(char32_t c);
    FT_LibraryRec_* Library() const { return library_; }

private:
    void Close();
    bool OpenFace(FontFace& face, const std::string& path, std::string& error);

    FT_LibraryRec_* library_ = nullptr;
    FontFace faces_[kFaceCount];
    std::string directory_;
    bool open_ = false;
};

}  // namespace platform::text
