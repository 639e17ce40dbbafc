#include "platform/text/DisplayText.h"

#include "platform/text/Utf8.h"

namespace platform::text {

namespace {

using CharInfo = detail::DisplayCharFlags;

// Appends the cluster starting at `i` (in a run ending at `end`) to `out`
// and returns where the next one starts. A cluster is one shown unit: a
// letter, or a lam-alef pair, with the marks on it.
std::size_t EmitCluster(std::span<const char32_t> text, std::span<const JoiningForm> forms,
                        std::span<const CharInfo> info, std::size_t i, std::size_t end, bool rtl,
                        std::vector<char32_t>& out) {
    if (info[i].transparent) {  // a mark with no letter before it in this run stands alone
        if (!info[i].hidden) out.push_back(text[i]);
        return i + 1;
    }
    std::size_t j = i + 1;
    while (j < end && info[j].transparent) ++j;
    std::size_t skip = end;  // the alef a ligature consumed
    char32_t base = text[i];
    if (base == kLam && j < end) {
        const bool joinedBefore = forms[i] == JoiningForm::Final || forms[i] == JoiningForm::Medial;
        const bool alefJoinedAfter = forms[j] == JoiningForm::Initial || forms[j] == JoiningForm::Medial;
        if (const char32_t ligature = LamAlefLigature(text[j], joinedBefore, alefJoinedAfter)) {
            base = ligature;
            skip = j;
            for (++j; j < end && info[j].transparent;) ++j;  // the alef's marks follow the lam's
        }
    }
    if (skip == end) {
        base = PresentationForm(base, forms[i]);
        if (rtl) base = BidiParagraph::Mirror(base);
    }
    if (!info[i].hidden) out.push_back(base);
    for (std::size_t k = i + 1; k < j; ++k)
        if (k != skip && !info[k].hidden) out.push_back(text[k]);
    return j;
}

}  // namespace

void DisplayShaper::ShapeLine(std::span<const char32_t> text, std::vector<char32_t>& out) {
    if (text.empty()) return;
    bidi_.Analyse(text);
    forms_.assign(text.size(), JoiningForm::Isolated);
    info_.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool wide = text[i] >= 0x0300;  // nothing below is a mark or a control that matters here
        info_[i] = {wide && JoiningTypeOf(text[i]) == JoiningType::Transparent, wide && IsFormatControl(text[i])};
    }
    // Joining never crosses a change of direction level, as the font shaper
    // shapes each run on its own.
    for (const BidiRun& run : bidi_.LogicalRuns())
        ResolveJoiningForms(text.subspan(run.start, run.end - run.start),
                            std::span<JoiningForm>(forms_).subspan(run.start, run.end - run.start));
    runs_.clear();
    bidi_.VisualRuns(0, static_cast<std::uint32_t>(text.size()), runs_);
    for (const BidiRun& run : runs_) {
        if (!run.RightToLeft()) {
            for (std::size_t i = run.start; i < run.end;) i = EmitCluster(text, forms_, info_, i, run.end, false, out);
            continue;
        }
        // Shape the run in logical order, then lay its clusters out from the
        // last to the first, each cluster keeping its inner order.
        shaped_.clear();
        bounds_.clear();
        for (std::size_t i = run.start; i < run.end;) {
            bounds_.push_back(shaped_.size());
            i = EmitCluster(text, forms_, info_, i, run.end, true, shaped_);
        }
        bounds_.push_back(shaped_.size());
        for (std::size_t c = bounds_.size() - 1; c > 0; --c)
            out.insert(out.end(), shaped_.begin() + static_cast<std::ptrdiff_t>(bounds_[c - 1]),
                       shaped_.begin() + static_cast<std::ptrdiff_t>(bounds_[c]));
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
