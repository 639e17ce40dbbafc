/*
 * Turns profile JSON into checked settings, starting from built-in defaults that the text
 * overrides key by key. Loading reads the file and hands its text to the parser, which wraps each
 * JSON object in a reader; the reader checks types and ranges and appends to one shared problem
 * list. Reading goes on after a bad field so that one pass can report several mistakes, and the
 * result is handed out only if the list did not grow.
 */
#include "platform/sdk/NetworkProfile.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <utility>

#include "platform/net/Json.h"
#include "platform/storage/FileRead.h"

namespace platform {
namespace {

// A profile is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxProfileBytes = 1 << 20;

// Walks one JSON object: each Field call consumes a known key; Finish notes
// every key nobody asked for, so a misspelt key is not silently ignored.
class ObjectReader {
public:
    // Keeps references to the object, source name and problem list, so all three must outlive the
    // reader.
    ObjectReader(const nlohmann::json& object, std::string path, const std::string& source,
                 std::vector<std::string>& problems)
        : object_(object), path_(std::move(path)), source_(source), problems_(problems) {
        if (!object_.is_object()) Problem(path_, "must be an object");
    }

    bool Valid() const { return object_.is_object(); }

    void Rate(std::string_view key, double& member) { Number(key, member, 0.0, 1.0); }
    void Seconds(std::string_view key, double& member) { Number(key, member, 0.0, 1e7); }

    // Bounds are inclusive. On a missing, mistyped or out-of-range value the member keeps what it
    // held.
    void Number(std::string_view key, double& member, double lo, double hi) {
        const nlohmann::json* v = Take(key);
        if (!v) return;
        if (!v->is_number()) return Problem(At(key), "must be a number");
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return Problem(At(key), "must be between " + Text(lo) + " and " + Text(hi));
        member = d;
    }
    void Count(std::string_view key, int& member, int lo, int hi) {
        const nlohmann::json* v = Take(key);
        if (!v) return;
        // A JSON 3.0 is a float and is refused, while 3 passes.
        if (!v->is_number_integer()) return Problem(At(key), "must be a whole number");
        const auto n = v->get<std::int64_t>();
        if (n < lo || n > hi) return Problem(At(key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        member = static_cast<int>(n);
    }
    void String(std::string_view key, std::string& member) {
        const nlohmann::json* v = Take(key);
        if (!v) return;
        if (!v->is_string()) return Problem(At(key), "must be a text");
        member = v->get<std::string>();
    }
    void Strings(std::string_view key, std::vector<std::string>& member) {
        const nlohmann::json* v = Take(key);
        if (!v) return;
        if (!v->is_array()) return Problem(At(key), "must be a list of texts");
        // Collected aside so that a bad entry leaves the member untouched; reading stops at the
        // first one. An empty list is accepted and clears the member.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const auto& e = (*v)[i];
            if (!e.is_string() || e.get<std::string>().empty()) {
                Problem(At(key) + "[" + std::to_string(i) + "]", "must be a non-empty text");
                return;
            }
            out.push_back(e.get<std::string>());
        }
        member = std::move(out);
    }
    void Object(std::string_view key, const std::function<void(ObjectReader&)>& read) {
        const nlohmann::json* v = Take(key);
        if (!v) return;
        ObjectReader inner(*v, At(key), source_, problems_);
        if (!inner.Valid()) return;
        read(inner);
        inner.Finish();
    }
    // Returns whether the key held a list.
    bool List(std::string_view key, const std::function<void(ObjectReader&)>& read) {
        const nlohmann::json* v = Take(key);
        if (!v) return false;
        if (!v->is_array()) {
            Problem(At(key), "must be a list of objects");
            return false;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            ObjectReader inner((*v)[i], At(key) + "[" + std::to_string(i) + "]", source_, problems_);
            // The constructor has already reported a non-object entry; the rest of the list is
            // still read.
            if (!inner.Valid()) continue;
            read(inner);
            inner.Finish();
        }
        // True even when entries were bad or the list is empty, so the caller must check the
        // content itself.
        return true;
    }
    // Must run after the last field call, since a key not yet asked for would be reported as
    // unknown.
    void Finish() {
        if (!Valid()) return;
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool known = false;
            for (const std::string& k : taken_) known = known || k == it.key();
            if (!known) Problem(path_ + JsonKeySegment(it.key()), "is not a known key");
        }
    }
    void Problem(const std::string& path, const std::string& what) { problems_.push_back(source_ + ": " + path + ": " + what); }
    const std::string& Path() const { return path_; }

private:
    const nlohmann::json* Take(std::string_view key) {
        if (!Valid()) return nullptr;
        // Recorded before the lookup, whether or not the value proves usable, so that a known key
        // with a bad value is not also reported as unknown.
        taken_.emplace_back(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string At(std::string_view key) const { return path_ + JsonKeySegment(key); }
    // Default stream formatting keeps bounds short: 1e7 prints as 1e+07, where std::to_string
    // would give 10000000.000000.
    static std::string Text(double d) {
        std::ostringstream out;
        out << d;
        return out.str();
    }

    const nlohmann::json& object_;
    std::string path_;
    const std::string& source_;
    std::vector<std::string>& problems_;
    std::vector<std::string> taken_;
};

void ReadLatency(ObjectReader& r, LatencyRange& range) {
    r.Seconds("min", range.min);
    r.Seconds("max", range.max);
    r.Rate("slowChance", range.slowChance);
    r.Seconds("slowMax", range.slowMax);
    // Checks the merged values, defaults included: an initLatency block holding only "min": 3
    // fails, because max is still 2.
    if (range.max < range.min) r.Problem(r.Path(), "max must not be below min");
    // slowMax counts only when a slow draw is possible. With loadLatency's default max of 2, a
    // slowChance of 0.1 and no slowMax fails, as 0 is below 2.
    if (range.slowChance > 0.0 && range.slowMax < range.max) r.Problem(r.Path(), "slowMax must not be below max");
}

void ReadProfile(ObjectReader& r, NetworkProfile& p) {
    r.Object("initLatency", [&](ObjectReader& o) { ReadLatency(o, p.initLatency); });
    r.Object("loadLatency", [&](ObjectReader& o) { ReadLatency(o, p.loadLatency); });
    r.Rate("fillRate", p.fillRate);
    r.Rate("networkErrorRate", p.networkErrorRate);
    r.Rate("noFillRunChance", p.noFillRunChance);
    r.Count("noFillRunLength", p.noFillRunLength, 0, 1000);
    r.Rate("displayFailureRate", p.displayFailureRate);
    r.Object("watchSeconds", [&](ObjectReader& o) { ReadLatency(o, p.watchSeconds); });
    r.Rate("clickRate", p.clickRate);
    r.Seconds("hiddenDelaySeconds", p.hiddenDelaySeconds);
    r.Rate("hiddenNeverRate", p.hiddenNeverRate);
    r.Rate("duplicateDisplayedRate", p.duplicateDisplayedRate);
    r.Rate("duplicateRevenueRate", p.duplicateRevenueRate);
    r.Rate("rewardAfterCloseRate", p.rewardAfterCloseRate);
    r.Rate("rewardNeverRate", p.rewardNeverRate);
    r.Rate("showDoesNothingRate", p.showDoesNothingRate);
    r.Rate("backgroundDuringShowRate", p.backgroundDuringShowRate);
    r.Seconds("backgroundSeconds", p.backgroundSeconds);
    // This and the banner refresh start at 1, so zero is refused, unlike the Seconds fields.
    r.Number("expirySeconds", p.expirySeconds, 1.0, 1e7);
    r.Number("bannerRefreshSeconds", p.bannerRefreshSeconds, 1.0, 1e5);
    r.Rate("infoChangeRate", p.infoChangeRate);
    r.Strings("adUnits", p.adUnits);
    // Built apart because a given list replaces the default network instead of adding to it.
    std::vector<ServingNetwork> networks;
    const bool listed = r.List("networks", [&](ObjectReader& o) {
        ServingNetwork n;
        o.String("name", n.name);
        // Each entry starts from a fresh ServingNetwork, so an empty name catches a missing key, a
        // wrong type and an empty text alike.
        if (n.name.empty()) o.Problem(o.Path() + ".name", "must be a non-empty text");
        o.Number("weight", n.weight, 0.0, 1e6);
        o.Number("revenueMin", n.revenueMin, 0.0, 1e3);
        o.Number("revenueMax", n.revenueMax, 0.0, 1e3);
        if (n.revenueMax < n.revenueMin) o.Problem(o.Path(), "revenueMax must not be below revenueMin");
        o.Rate("revenueAbsentRate", n.revenueAbsentRate);
        o.String("precision", n.precision);
        networks.push_back(std::move(n));
    });
    if (listed) {
        // A single zero weight is allowed as long as another is positive: 0 and 1 pass with a
        // total of 1.
        double total = 0.0;
        for (const auto& n : networks) total += n.weight;
        if (networks.empty() || total <= 0.0) r.Problem(r.Path() + ".networks", "needs a network with a positive weight");
        p.networks = std::move(networks);
    }
}

}  // namespace

// Also the starting point for parsing: NetworkProfiles initialises both members from it, so a file
// without "levelPlay" keeps this profile there.
NetworkProfile NetworkProfile::Healthy() {
    NetworkProfile p;
    p.networks.push_back({"NetA Bidding", 1.0, 0.002, 0.02, 0.0, "exact"});
    return p;
}

std::optional<NetworkProfiles> ParseNetworkProfiles(std::string_view text, const std::string& source,
                                                    std::vector<std::string>& problems) {
    // The caller's list may already hold problems. With 2 on entry and 3 at the end, this text is
    // refused for its own one.
    const std::size_t before = problems.size();
    const JsonParseResult parsed = ParseJsonFile(text);
    if (!parsed) {
        problems.push_back(source + ": " + parsed.Describe());
        return std::nullopt;
    }
    NetworkProfiles out;
    ObjectReader root(parsed.value, "$", source, problems);
    if (root.Valid()) {
        root.Object("max", [&](ObjectReader& r) { ReadProfile(r, out.max); });
        root.Object("levelPlay", [&](ObjectReader& r) { ReadProfile(r, out.levelPlay); });
        root.Finish();
    }
    if (problems.size() != before) return std::nullopt;
    return out;
}

std::optional<NetworkProfiles> LoadNetworkProfiles(const std::string& path, std::vector<std::string>& problems) {
    std::string text;
    // A ReadError that tests true means failure. The path also serves as the source name in later
    // problems.
    if (const ReadError error = ReadRegularFile(path, kMaxProfileBytes, text)) {
        problems.push_back(path + ": cannot be read (" + error.message + ")");
        return std::nullopt;
    }
    return ParseNetworkProfiles(text, path, problems);
}

}  // namespace platform
