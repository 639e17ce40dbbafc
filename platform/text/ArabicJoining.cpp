/*
 * Works out how Arabic letters connect and maps them to presentation-form code points by table
 * look-up, using HarfBuzz's Unicode data to recognise marks and format controls.
 * ResolveJoiningForms classifies characters through JoiningTypeOf and revises a letter's form once
 * the next non-transparent character is known. PresentationForm and LamAlefLigature then turn a
 * letter and its joining state into a code point. No joining state is kept between calls.
 */
#include "platform/text/ArabicJoining.h"

#include <hb.h>

#include <algorithm>

namespace platform::text {

namespace {

// A zero in a form column means the letter has no such form. JoiningTypeOf derives the joining
// behaviour from which columns are filled, so a table edit changes joining as well as output.
struct LetterForms {
    char32_t letter, isolated, final, initial, medial;
};
struct LamAlefForms {
    char32_t alef, isolated, final;
};
#include "platform/text/ArabicForms.inc"

// Binary search: kLetterForms must stay sorted by ascending letter, or existing rows are missed.
const LetterForms* FindLetter(char32_t c) {
    const auto* end = std::end(kLetterForms);
    const auto* it = std::lower_bound(std::begin(kLetterForms), end, c,
                                      [](const LetterForms& f, char32_t v) { return f.letter < v; });
    return it != end && it->letter == c ? it : nullptr;
}

hb_unicode_general_category_t Category(char32_t c) {
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return hb_unicode_general_category(funcs, c);
}

bool JoinsToNext(JoiningType t) { return t == JoiningType::DualJoining || t == JoiningType::JoinCausing; }
bool JoinsToPrevious(JoiningType t) {
    return t == JoiningType::DualJoining || t == JoiningType::RightJoining || t == JoiningType::JoinCausing;
}

}  // namespace

bool IsMark(char32_t c) {
    const auto cat = Category(c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsFormatControl(char32_t c) { return Category(c) == HB_UNICODE_GENERAL_CATEGORY_FORMAT; }

JoiningType JoiningTypeOf(char32_t c) {
    // The zero-width joiner and non-joiner are format characters, so both must be handled before
    // the category test below, which would make them Transparent.
    if (c == 0x0640 || c == 0x200D) return JoiningType::JoinCausing;  // tatweel, zero-width joiner
    if (c == 0x200C) return JoiningType::NonJoining;                  // zero-width non-joiner
    if (const LetterForms* f = FindLetter(c)) {
        if (f->initial || f->medial) return JoiningType::DualJoining;
        if (f->final) return JoiningType::RightJoining;
        return JoiningType::NonJoining;
    }
    if (c < 0x0300) return JoiningType::NonJoining;  // Latin text needs no category look-up
    if (IsMark(c) || IsFormatControl(c)) return JoiningType::Transparent;
    return JoiningType::NonJoining;
}

void ResolveJoiningForms(std::span<const char32_t> text, std::span<JoiningForm> forms) {
    const std::size_t n = std::min(text.size(), forms.size());
    std::size_t prev = n;  // index of the previous non-transparent character, n when none
    bool prevJoinedBefore = false;
    for (std::size_t i = 0; i < n; ++i) {
        forms[i] = JoiningForm::Isolated;
        const JoiningType t = JoiningTypeOf(text[i]);
        // prev stays put here, so a mark between two letters does not break their join; the mark
        // itself stays Isolated.
        if (t == JoiningType::Transparent) continue;
        const bool joinsPrev =
            prev < n && JoinsToNext(JoiningTypeOf(text[prev])) && JoinsToPrevious(t);
        // Three dual-joining letters in a row: at i = 1 they read Initial, Final; at i = 2 the
        // middle one, already joined before, is raised from Final to Medial and the last becomes
        // Final.
        if (joinsPrev) {
            // The previous character now has a partner after it.
            forms[prev] = prevJoinedBefore ? JoiningForm::Medial : JoiningForm::Initial;
            forms[i] = JoiningForm::Final;
        }
        prev = i;
        prevJoinedBefore = joinsPrev;
    }
}

char32_t PresentationForm(char32_t letter, JoiningForm form) {
    const LetterForms* f = FindLetter(letter);
    if (!f) return letter;
    char32_t out = 0;
    switch (form) {
        case JoiningForm::Isolated: out = f->isolated; break;
        case JoiningForm::Final: out = f->final; break;
        case JoiningForm::Initial: out = f->initial; break;
        case JoiningForm::Medial: out = f->medial; break;
    }
    return out ? out : letter;
}

char32_t LamAlefLigature(char32_t alef, bool lamJoinedBefore, bool alefJoinedAfter) {
    if (alefJoinedAfter) return 0;  // only alef maksura can be, and then the pair stays apart
    for (const LamAlefForms& f : kLamAlefForms)
        if (f.alef == alef) return lamJoinedBefore ? f.final : f.isolated;
    return 0;
}

}  // namespace platform::text
