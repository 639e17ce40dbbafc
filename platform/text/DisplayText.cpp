#include "platform/text/DisplayText.h"

#include "platform/text/Utf8.h"

namespace platform::text {

namespace {

// One shown unit: a letter (or lam-alef pair) and the marks on it, as the
// logical range [start, end) of the run.
struct Cluster {
    std::size_t start, end;
};

bool IsTransparent(char32_t c) { return JoiningTypeOf(c) == JoiningType::Transparent; }

// Appends the cluster starting at `i` (in a run ending at `end`) to `out`
// and returns where the next one starts.
std::size_t EmitCluster(std::span<const char32_t> text, std::span<const JoiningForm> forms, std::size_t i,
                        std::size_t end, bool rtl, std::vector<char32_t>& out) {
    std::size_t j = i;
    if (!IsTransparent(text[i])) {
        j = i + 1;
        while (j < end && IsTransparent(text[j])) ++j;
        char32_t base = text[i];
        if (base == kLam && j < end) {
            const bool joinedBefore = forms[i] == JoiningForm::Final || forms[i] == JoiningForm::Medial;
            if (const char32_t lig = LamAlefLigature(text[j], joinedBefore)) {
                // The alef is consumed by the ligature; its marks follow the lam's.
                base = lig;
                const std::size_t alef = j;
                j = alef + 1;
                while (j < end && IsTransparent(text[j])) ++j;
                out.push_back(base);
                for (std::size_t k = i + 1; k < j; ++k)
                    if (k != alef && !IsFormatControl(text[k])) out.push_back(text[k]);
                return j;
            }
        }
        base = PresentationForm(base, forms[i]);
        if (rtl) base = BidiParagraph::Mirror(base);
        if (!IsFormatControl(base)) out.push_back(base);
        for (std::size_t k = i + 1; k < j; ++k)
            if (!IsFormatControl(text[k])) out.push_back(text[k]);
        return j;
    }
    // A mark with no letter before it in this run stands alone.
    if (!IsFormatControl(text[i])) out.push_back(text[i]);
    return i + 1;
}

}  // namespace

void DisplayShaper::ShapeLine(std::span<const char32_t> text, std::vector<char32_t>& out) {
    if (text.empty()) return;
    bidi_.Analyse(text);
    forms_.assign(text.size(), JoiningForm::Isolated);
    // Joining never crosses a change of direction level, as the font shaper
    // shapes each run on its own.
    for (const BidiRun& run : bidi_.LogicalRuns())
        ResolveJoiningForms(text.subspan(run.start, run.end - run.start),
                            std::span<JoiningForm>(forms_).subspan(run.start, run.end - run.start));
    runs_.clear();
    bidi_.VisualRuns(0, static_cast<std::uint32_t>(text.size()), runs_);
    for (const BidiRun& run : runs_) {
        if (!run.RightToLeft()) {
            for (std::size_t i = run.start; i < run.end;) i = EmitCluster(text, forms_, i, run.end, false, out);
            continue;
        }
        // Shape the run in logical order, then lay its clusters out from the
        // last to the first, each cluster keeping its inner order.
        shaped_.clear();
        std::vector<std::size_t>& bounds = bounds_;
        bounds.clear();
        for (std::size_t i = run.start; i < run.end;) {
            bounds.push_back(shaped_.size());
            i = EmitCluster(text, forms_, i, run.end, true, shaped_);
        }
        bounds.push_back(shaped_.size());
        for (std::size_t c = bounds.size() - 1; c > 0; --c)
            out.insert(out.end(), shaped_.begin() + static_cast<std::ptrdiff_t>(bounds[c - 1]),
                       shaped_.begin() + static_cast<std::ptrdiff_t>(bounds[c]));
    }
}

std::string DisplayShaper::Shape(std::string_view logical) {
    std::string result;
    result.reserve(logical.size() + 8);
    std::size_t start = 0;
    while (start <= logical.size()) {
        const std::size_t nl = logical.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? logical.size() : nl;
        line_.clear();
        DecodeUtf8(logical.substr(start, end - start), line_);
        shapedLine_.clear();
        ShapeLine(line_, shapedLine_);
        for (char32_t c : shapedLine_) AppendUtf8(result, c);
        if (nl == std::string_view::npos) break;
        result.push_back('\n');
        start = nl + 1;
    }
    return result;
}

std::string ShapeForDisplay(std::string_view logicalUtf8) {
    thread_local DisplayShaper shaper;
    return shaper.Shape(logicalUtf8);
}

}  // namespace platform::text
