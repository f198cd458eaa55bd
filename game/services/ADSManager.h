// The one long-lived component that talks to the advertising SDK: initialises
// it, keeps one advert of each enabled kind loaded, retries failed loads every
// 10 s and shows adverts when asked. It grants no reward itself.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Scene.h"

#include "engine/services/Services.h"

// The SDK's listeners are this manager itself: every request it makes names it.
class ADSManager : public eng::Component,
                   public eng::AdInitializationListener,
                   public eng::AdLoadListener,
                   public eng::AdShowListener {
public:
    static inline thread_local eng::Ref<ADSManager> _instance;

    // Scene data (identifiers of this game with the advertising service, not secrets).
    std::string _androidGameId = "5123456";
    bool _testMode = true;
    bool bIsBanner = false;
    eng::BannerPosition bannerPosition = eng::BannerPosition::TopCenter;
    std::string _androidInterstitialAdUnitId = "Interstitial_Android";
    std::string _androidRewardedAdUnitId = "Rewarded_Android";
    std::string _androidBannerAdUnitId = "Banner_Android";

    std::string _gameId;
    std::string _adInterstitialUnitId;
    std::string _adRewardedUnitId;
    std::string _adBannerUnitId;

    ADSManager();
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
    void OnInitializationComplete() override;
    void OnInitializationFailed(eng::AdInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, eng::AdLoadError error, const std::string& message) override;
    void OnAdShowStart(const std::string& adUnitId) override;
    void OnAdShowClick(const std::string& adUnitId) override;
    void OnAdShowComplete(const std::string& adUnitId, eng::AdShowCompletionState state) override;
    void OnAdShowFailure(const std::string& adUnitId, eng::AdShowError error, const std::string& message) override;
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);

    // The SDK this manager talks to (the world's ad network service).
    eng::AdNetwork& sdk() const;

private:
    bool bInterstitialADIsLoaded = false;
    bool bRewardedADIsLoaded = false;
    bool bBannerIsLoaded = false;
    bool initDone_ = false;
};
