// The one long-lived component that talks to the advertising SDK: initialises
// it, keeps one advert of each enabled kind loaded, retries failed loads every
// 10 s and shows adverts when asked. It grants no reward itself.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace eng {
class AdNetwork;
}

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

class ADSManager : public eng::Component {
public:
    static inline eng::Ref<ADSManager> _instance;

    // Scene data (identifiers of this game with the advertising service, not secrets).
    std::string _androidGameId = "5123456";
    bool _testMode = true;
    bool bIsBanner = false;
    BannerPosition bannerPosition = BannerPosition::TopCenter;
    std::string _androidInterstitialAdUnitId = "Interstitial_Android";
    std::string _androidRewardedAdUnitId = "Rewarded_Android";
    std::string _androidBannerAdUnitId = "Banner_Android";

    std::string _gameId;
    std::string _adInterstitialUnitId;
    std::string _adRewardedUnitId;
    std::string _adBannerUnitId;

    ADSManager();
    ~ADSManager() override;
    void Awake() override;
    void OnEnable() override;  // InitAll on first enable

    void InitAll();
    void InitializeAds();
    void DelayLoadADS();
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void LoadBanner();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowBannerAd();
    void HideBannerAd();
    bool GetInterstitialADReady() const { return bInterstitialADIsLoaded; }
    bool GetRewardedAdReady() const { return bRewardedADIsLoaded; }
    bool GetBannerLoaded() const { return bBannerIsLoaded; }
    void InitInterstitialAD();
    void InitRewardedVideoAD();
    void InitBannerAD();
    void RemoveADS();

    // SDK callbacks.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& errorKind, const std::string& message);
    void OnAdLoaded(const std::string& adUnitId);
    void OnAdFailedToLoad(const std::string& adUnitId, const std::string& errorKind, const std::string& message);
    void OnAdShowStart(const std::string& adUnitId);
    void OnAdShowClick(const std::string& adUnitId);
    void OnAdShowComplete(const std::string& adUnitId, ShowCompletionState state);
    void OnAdShowFailure(const std::string& adUnitId, const std::string& errorKind, const std::string& message);
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);

    // The SDK this manager talks to (the world's ad network service).
    eng::AdNetwork& sdk() const;

private:
    struct Listener;
    std::unique_ptr<Listener> listener_;
    bool bInterstitialADIsLoaded = false;
    bool bRewardedADIsLoaded = false;
    bool bBannerIsLoaded = false;
    bool initDone_ = false;
};
