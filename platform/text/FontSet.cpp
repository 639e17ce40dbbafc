/*
 * Finds the font folder and loads the two faces from it, giving FreeType and HarfBuzz the same
 * bytes in memory. Open starts by closing whatever was loaded, then opens the faces in turn; one
 * failure undoes them all, so the set is either complete or closed. Close accepts partly built
 * faces, which lets OpenFace return early without cleaning up.
 */
#include "platform/text/FontSet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <cstdlib>

#include "platform/core/ProjectSettings.h"
#include "platform/storage/FileRead.h"

namespace platform::text {

FontSet::FontSet() = default;
FontSet::~FontSet() {
    Close();
}

std::string FontSet::ResolveDirectory(std::string_view setting) {
    if (!setting.empty()) return std::string(setting);
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) return env;
    return kDefaultDirectory;
}

std::string FontSet::ConfiguredDirectory() {
    const nlohmann::json& section = ProjectSettings::Current().Section("text");
    std::string setting;
    // A missing section, a missing key or a value that is not a string leaves `setting` empty,
    // which selects the environment variable or the default.
    if (section.is_object()) {
        const auto it = section.find("fontDirectory");
        if (it != section.end() && it->is_string()) setting = it->get<std::string>();
    }
    return ResolveDirectory(setting);
}

FaceId FontSet::FaceFor(char32_t c) {
    // The last two ranges hold presentation forms, so already shaped letters also get the Arabic
    // face.
    const bool arabic = (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
                        (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
                        (c >= 0xFE70 && c <= 0xFEFF);
    return arabic ? FaceId::Arabic : FaceId::Primary;
}

bool FontSet::OpenFace(FontFace& face, const std::string& path, std::string& error) {
    face.path = path;
    if (ReadError read = ReadRegularFile(path, kMaxFontBytes, face.data)) {
        error = "font not available: " + read.message + " (font folder '" + directory_ +
                "'; set \"text\": {\"fontDirectory\": ...} in the project settings or " + kEnvironmentVariable +
                ", or install fonts-noto-core)";
        return false;
    }
    // FreeType reads from this buffer for as long as the face lives, so face.data must not be
    // resized or freed before Close.
    if (FT_New_Memory_Face(library_, face.data.data(), static_cast<FT_Long>(face.data.size()), 0, &face.ft) != 0) {
        face.ft = nullptr;
        error = "font not readable: '" + path + "' is not a font FreeType can open";
        return false;
    }
    // The blob also refers to face.data without copying it. The HarfBuzz face takes its own
    // reference, so ours can be dropped straight away.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face.data.data()),
                                     static_cast<unsigned>(face.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face.hbFace = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    face.hbFont = hb_font_create(face.hbFace);
    hb_ot_font_set_funcs(face.hbFont);
    face.unitsPerEm = static_cast<int>(hb_face_get_upem(face.hbFace));
    if (face.unitsPerEm <= 0 || face.ft->num_glyphs <= 0) {
        error = "font not usable: '" + path + "' has no glyphs";
        return false;
    }
    return true;
}

bool FontSet::Open(const std::string& directory, std::string& error) {
    Close();
    // Set before the faces are opened because OpenFace quotes it in its error text. It keeps the
    // attempted folder even after a failure.
    directory_ = directory;
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error = "FreeType could not start";
        return false;
    }
    // The order must match the FaceId values, which index faces_.
    const char* files[kFaceCount] = {kPrimaryFile, kArabicFile};
    for (std::size_t i = 0; i < kFaceCount; ++i) {
        if (!OpenFace(faces_[i], directory + "/" + files[i], error)) {
            Close();
            return false;
        }
    }
    open_ = true;
    return true;
}

void FontSet::Close() {
    // Handles go before the bytes they read: resetting the struct frees the file data last. Faces
    // must also go before the library, since FT_Done_FreeType destroys any that remain and would
    // leave dangling pointers.
    for (FontFace& f : faces_) {
        if (f.hbFont) hb_font_destroy(f.hbFont);
        if (f.hbFace) hb_face_destroy(f.hbFace);
        if (f.ft) FT_Done_Face(f.ft);
        f = FontFace{};
    }
    if (library_) FT_Done_FreeType(library_);
    library_ = nullptr;
    open_ = false;
}

}  // namespace platform::text
