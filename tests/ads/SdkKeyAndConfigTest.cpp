// The build configuration, the SDK key store and its packed asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "AdsTestSupport.h"
#include "ads/core/AdsConfig.h"
#include "ads/core/SdkKeyManager.h"

using namespace platform;
using ads::AddIds;
using ads::AdsConfig;
using ads::SdkKeyManager;

namespace {

// regex_match has to cover the whole text, so the patterns need no anchors: "[0-9a-f]{16}" rejects
// 17 hex digits as well as 15.
bool Matches(const std::string& text, const char* pattern) { return std::regex_match(text, std::regex(pattern)); }

TEST(AdsConfigTest, TheShippedConfigurationHoldsIdsOfTheExpectedForms) {
    adstest::AdsWorld w;
    EXPECT_TRUE(Matches(AddIds::AppLovinInterstitialId, "[0-9a-f]{16}"));
    EXPECT_TRUE(Matches(AddIds::AppLovinRVId, "[0-9a-f]{16}"));
    EXPECT_TRUE(Matches(AddIds::AppLovinBannerId, "[0-9a-f]{16}"));
    EXPECT_TRUE(Matches(AddIds::AppLovinBanner2Id, "[0-9a-f]{16}"));
    EXPECT_TRUE(Matches(AddIds::AppLovinNativeBannerId, "[0-9a-f]{16}"));
    EXPECT_TRUE(Matches(AddIds::LevelPlayAppkey, "[0-9a-f]{9}"));
    EXPECT_TRUE(Matches(AddIds::TenjinSdkId, "[A-Z0-9]{32}"));
    EXPECT_EQ(AddIds::KeyPass.size(), 15u);
    EXPECT_EQ(AddIds::Version, "1.0.1");
    EXPECT_EQ(AddIds::Bundle, 2);
    EXPECT_NE(AddIds::KeyPath->find("/1Keystore/"), std::string::npos);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(AddIds::JsonLink->rfind("file://", 0), 0u);
    EXPECT_EQ(AddIds::JsonLink->find("{assets}"), std::string::npos) << "the asset root is filled in";
    EXPECT_TRUE(Matches(ads::Adds::AdmobAppId, "ca-app-pub-[0-9]{16}~[0-9]{10}"));
    EXPECT_EQ(ads::AddsCalling::TestAppId(), ads::Adds::AdmobAppId);
    // The count is asserted before the loop, since an empty key list would otherwise pass without
    // checking a single entry.
    ASSERT_EQ(SdkKeyManager::Sdk_Keys().size(), 4u);
    for (const auto& p : SdkKeyManager::Sdk_Keys()) {
        EXPECT_FALSE(p.AccountName.empty());
        EXPECT_TRUE(Matches(p.sdkKey, "[A-Za-z0-9_-]{86}"));
    }
}

TEST(AdsConfigTest, ABrokenFileIsReportedByFieldNeverByValue) {
    AdsConfig out;
    std::string error;
    // This text is not JSON at all. The next call parses but holds wrong types: numbers where
    // AppLovinRVId and KeyPass need strings, and a number as an entry of sdkKeys.
    EXPECT_FALSE(AdsConfig::LoadText("{not json", out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AdsConfig::LoadText(
        R"({"ids": {"AppLovinRVId": 5, "LevelPlayAppkey": "abc"}, "build": {"KeyPass": 12345}, "sdkKeys": [3]})", out,
        error));
    // Both bad fields are named in one error, so loading goes on past the first problem. For the
    // same reason LevelPlayAppkey is filled although LoadText returned false.
    EXPECT_NE(error.find("AppLovinRVId"), std::string::npos) << error;
    EXPECT_NE(error.find("KeyPass"), std::string::npos) << error;
    EXPECT_EQ(error.find("12345"), std::string::npos) << "a secret's value is never repeated: " << error;
    EXPECT_EQ(out.LevelPlayAppkey, "abc") << "the readable fields are still filled";
}

TEST(SdkKeyManagerTest, TheAssetHoldsTheKeyOfAConfiguredAccount) {
    adstest::AdsWorld w;
    auto asset = SdkKeyManager::GetSdkObject();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetName(), "ApplovinSdkKey");
    // GetSDKProperty accepts either a key or an account name. Here the key from the asset leads
    // back to its account, which ties the packed asset to the configured list.
    const ads::ApplovinSDKProperties* account = SdkKeyManager::GetSDKProperty(asset->ApplovinSdkKey);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->sdkKey, asset->ApplovinSdkKey);
    // This must stay a reference. The lookups return pointers into the stored list, and the
    // elements of a copy would have other addresses and fail the comparisons below.
    const auto& keys = SdkKeyManager::Sdk_Keys();
    EXPECT_EQ(SdkKeyManager::GetSDKProperty(keys[2].AccountName), &keys[2]);
    EXPECT_EQ(SdkKeyManager::GetSDKProperty(keys[3].sdkKey), &keys[3]);
    EXPECT_EQ(SdkKeyManager::GetSDKProperty("no such account"), nullptr);
    EXPECT_EQ(SdkKeyManager::GetSDKProperty(""), nullptr);
}

TEST(SdkKeyManagerTest, AResourceThatCannotBeReadGivesNoAssetAndAnErrorWithoutTheKey) {
    adstest::AdsWorld w;
    testsupport::TempDir dir;
    // The current root is remembered before it is redirected, so that it can be put back once the
    // asset has been read.
    const std::string root = Assets::Root();
    std::filesystem::create_directories(dir.path() + "/resources");
    {
        // The inner block closes the file before anything reads it; until fclose, the text may
        // still sit in the stream's buffer.
        std::FILE* out = std::fopen((dir.path() + "/resources/ApplovinSdkKey.json").c_str(), "w");
        // The key is a number where text is expected. 42 also serves as the value that must not
        // turn up in the log.
        std::fputs(R"({"ApplovinSdkKey": 42})", out);
        std::fclose(out);
    }
    // Without clearing the cache, an asset loaded earlier from the real root could be returned and
    // the broken file never read.
    Assets::ClearCache();
    Assets::SetRoot(dir.path());
    auto asset = SdkKeyManager::GetSdkObject();
    // The root is restored and the cache cleared before the checks, so a failing check cannot
    // leave the temporary folder in use for later tests.
    Assets::SetRoot(root);
    Assets::ClearCache();
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(w.world.log().HasContaining("ApplovinSdkKey"));
    EXPECT_FALSE(w.world.log().HasContaining("42"));
}

}  // namespace
