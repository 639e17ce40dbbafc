#pragma once
// The game's Arabic texts, read from its localization table, for tests that
// check shaping on real strings.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace texttest {

inline std::vector<std::string> ArabicTableTexts() {
    std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/assets/localization/Arabic.json");
    std::stringstream body;
    body << in.rdbuf();
    const nlohmann::json table = nlohmann::json::parse(body.str());
    std::vector<std::string> out;
    for (const auto& [term, text] : table.at("terms").items()) out.push_back(text.get<std::string>());
    return out;
}

// Arabic with vowel marks (not in the table, which has none): a mark on a
// joining letter, on a lam-alef, and a shadda with a vowel on one letter.
inline const std::vector<std::string>& MarkedTexts() {
    static const std::vector<std::string> texts = {
        "\u0628\u064E\u0627\u0628",                  // bab, fatha on the first beh
        "\u0644\u064E\u0627",                        // la, fatha on the lam
        "\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F",  // a name with damma, fatha, shadda + fatha
        "\u0627\u0644\u0633\u0651\u064E\u0644\u0627\u0645",  // as-salam: shadda + fatha, then lam-alef
    };
    return texts;
}

}  // namespace texttest
