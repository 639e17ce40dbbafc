#pragma once
// Arabic cursive joining without a font: which contextual form each letter
// takes, its presentation-form code point, and the lam-alef ligatures. Used
// where text is shown as a string (logs, tests, the headless run) so that
// string agrees with what the font shaper draws.
#include <cstdint>
#include <span>

namespace platform::text {

enum class JoiningType : std::uint8_t { NonJoining, RightJoining, DualJoining, JoinCausing, Transparent };
enum class JoiningForm : std::uint8_t { Isolated, Final, Initial, Medial };

JoiningType JoiningTypeOf(char32_t c);
// Combining marks (they stay on the letter before them).
bool IsMark(char32_t c);
// Invisible format controls (joiners, bidi controls, zero-width spaces).
bool IsFormatControl(char32_t c);

// The form of every character of `text` (one direction run, logical order)
// into `forms` (same size). Marks and format controls are skipped over.
void ResolveJoiningForms(std::span<const char32_t> text, std::span<JoiningForm> forms);
// The presentation-form code point of `letter` in `form`; `letter` itself
// when it has no such form.
char32_t PresentationForm(char32_t letter, JoiningForm form);
// The ligature lam + `alef` becomes, given whether the lam is joined to the
// letter before it and the alef to the one after it; 0 when they do not
// fuse. Besides the alef letters, alef maksura fuses with lam when nothing
// joins after it, as the Arabic face draws it.
char32_t LamAlefLigature(char32_t alef, bool lamJoinedBefore, bool alefJoinedAfter = false);
constexpr char32_t kLam = 0x0644;
constexpr char32_t kAlefMaksura = 0x0649;

}  // namespace platform::text
