// The banned-word filter: a whole banned word at a word boundary, unless a whole cleared word starts there.
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "src/flow/general_manager.h"

namespace bw {

namespace {

constexpr std::string_view kCaseInsensitive = "(?i)";

/// One word per line; "\r" of CRLF files trimmed, empty lines dropped.
std::vector<std::string> SplitWords(const TextAsset* asset) {
    std::vector<std::string> words;
    if (!asset) return words;
    std::string_view rest = asset->text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) words.emplace_back(line);
    }
    return words;
}

/// The words match as the text they are: every pattern character is escaped.
std::string Alternatives(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += '|';
        for (char c : word) {
            if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
            out += c;
        }
    }
    return out;
}

}  // namespace

void GeneralManager::InitializeBannedWords() {
    if (!bannedWordsAsset)
        engine::Log::Warning("General manager: no banned-word list; names are not filtered");
    badWordList = SplitWords(bannedWordsAsset.get());
    clearWordList = SplitWords(clearedWordsAsset.get());
    filter_.reset();
    generatedRegexText.clear();
    // No banned word: nothing matches (an empty alternative would match at every word start).
    if (badWordList.empty()) return;
    generatedRegexText = std::string(kCaseInsensitive) + "\\b";
    // An empty cleared list leaves the lookahead out, so it cannot refuse every word.
    if (!clearWordList.empty()) generatedRegexText += "(?!(?:" + Alternatives(clearWordList) + ")\\b)";
    generatedRegexText += "(?:" + Alternatives(badWordList) + ")\\b";
    try {
        // The engine's expressions take case-insensitivity as a flag, not as the "(?i)" prefix.
        filter_.emplace(generatedRegexText.substr(kCaseInsensitive.size()),
                        std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    } catch (const std::regex_error& e) {
        engine::Log::Error(std::string("General manager: the banned-word filter could not be built: ") +
                           e.what());
        filter_.reset();
    }
}

bool GeneralManager::ContainsBadWords(std::string_view text) const {
    if (!filter_) return false;
    try {
        return std::regex_search(text.begin(), text.end(), *filter_);
    } catch (const std::regex_error& e) {
        engine::Log::Error(std::string("Banned-word check failed: ") + e.what());
        return false;
    }
}

std::string GeneralManager::FilterBadWords(std::string_view textToFilter, bool fileNameSafe) const {
    std::string text(textToFilter);
    if (!filter_) return text;
    try {
        return std::regex_replace(text, *filter_, fileNameSafe ? "----" : "****");
    } catch (const std::regex_error& e) {
        engine::Log::Error(std::string("Banned-word filter failed: ") + e.what());
        return text;
    }
}

}  // namespace bw
