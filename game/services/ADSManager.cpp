/*
 * Runs the advert SDK for the whole program from one object that survives scene changes. Awake
 * settles which instance stays, OnEnable initializes once, and the SDK's success callback starts
 * the first loads a second later. From then on the callbacks keep the cycle going: a failed load
 * is retried after 10 seconds, and an interstitial or rewarded advert that was shown, or failed to
 * show, is loaded again. Callbacks are told apart by comparing the unit id with the stored ones.
 */
#include "game/services/ADSManager.h"

using namespace eng;

// Each method started through Invoke is registered under the exact string used there; a renamed
// method needs both changed.
ADSManager::ADSManager() {
    RegisterInvoke("DelayLoadADS", &ADSManager::DelayLoadADS);
    RegisterInvoke("LoadInterstitialAd", &ADSManager::LoadInterstitialAd);
    RegisterInvoke("LoadRewardedAd", &ADSManager::LoadRewardedAd);
    RegisterInvoke("LoadBanner", &ADSManager::LoadBanner);
}

AdNetwork& ADSManager::sdk() const { return GetAdNetwork(world()); }

void ADSManager::Awake() {
    // A scene that brings its own copy of this object must not replace the living one, which holds
    // the load flags and receives the SDK's callbacks, so the newcomer destroys itself.
    if (_instance && _instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void ADSManager::OnEnable() {
    // Disabling and enabling the object again must not initialize the SDK twice, and a duplicate
    // rejected in Awake must not initialize it at all.
    if (initDone_ || _instance.get() != this) return;
    initDone_ = true;
    InitAll();
}

void ADSManager::InitAll() {
    InitializeAds();
    // The ids may be set after Initialize because no load uses them until OnInitializationComplete
    // has run and its one-second delay has passed.
    _adInterstitialUnitId = _androidInterstitialAdUnitId;
    _adRewardedUnitId = _androidRewardedAdUnitId;
    if (bIsBanner) {
        _adBannerUnitId = _androidBannerAdUnitId;
        sdk().SetBannerPosition(bannerPosition);
    }
}

void ADSManager::InitializeAds() {
    _gameId = _androidGameId;
    sdk().Initialize(_gameId, _testMode, this);
}

void ADSManager::OnInitializationComplete() {
    DebugLog("Ads initialization complete.");
    Invoke("DelayLoadADS", 1.0f);
}

void ADSManager::OnInitializationFailed(AdInitError error, const std::string& message) {
    DebugLog(std::string("Ads initialization failed: ") + ToString(error) + " - " + message);
}

void ADSManager::DelayLoadADS() {
    LoadInterstitialAd();
    LoadRewardedAd();
    // With bIsBanner off the banner's id is never set by InitAll, so nothing here may load or show
    // it.
    if (bIsBanner) {
        LoadBanner();
        ShowBannerAd();
    }
}

void ADSManager::LoadInterstitialAd() {
    DebugLog("Loading InterstitialAd: " + _adInterstitialUnitId);
    sdk().Load(_adInterstitialUnitId, this);
}

void ADSManager::LoadRewardedAd() {
    DebugLog("Loading RewardedAd: " + _adRewardedUnitId);
    sdk().Load(_adRewardedUnitId, this);
}

void ADSManager::LoadBanner() {
    DebugLog("Loading BannerAd: " + _adBannerUnitId);
    // The callbacks hold a Ref rather than the bare pointer and test it first, since an answer
    // from the SDK can arrive after this object is gone.
    Ref<ADSManager> self(this);
    BannerLoadOptions options;
    options.loadCallback = [self] {
        if (self) self->OnBannerLoaded();
    };
    options.errorCallback = [self](const std::string& message) {
        if (self) self->OnBannerError(message);
    };
    options.owner = this;
    // The options are moved into the call and must not be used after it.
    sdk().LoadBanner(_adBannerUnitId, std::move(options));
}

void ADSManager::OnAdLoaded(const std::string& adUnitId) {
    DebugLog("Ad Loaded: " + adUnitId);
    // The ids are compared one by one, so an answer for an unknown id changes no flag.
    if (adUnitId == _adInterstitialUnitId) bInterstitialADIsLoaded = true;
    if (adUnitId == _adRewardedUnitId) bRewardedADIsLoaded = true;
    if (bIsBanner && adUnitId == _adBannerUnitId) bBannerIsLoaded = true;
}

void ADSManager::OnAdFailedToLoad(const std::string& adUnitId, AdLoadError, const std::string&) {
    DebugLog("Ad LoadFailed: " + adUnitId);
    if (adUnitId == _adInterstitialUnitId) {
        bInterstitialADIsLoaded = false;
        // The retry goes through the same load method, so while loading keeps failing there is
        // another attempt every 10 seconds, with no limit.
        Invoke("LoadInterstitialAd", 10.0f);
    }
    if (adUnitId == _adRewardedUnitId) {
        bRewardedADIsLoaded = false;
        Invoke("LoadRewardedAd", 10.0f);
    }
    if (bIsBanner && adUnitId == _adBannerUnitId) {
        bBannerIsLoaded = false;
        Invoke("LoadBanner", 10.0f);
    }
}

void ADSManager::OnBannerLoaded() { DebugLog("Banner loaded"); }

void ADSManager::OnBannerError(const std::string& message) {
    DebugLog("Banner Error: " + message);
    Invoke("LoadBanner", 10.0f);
}

void ADSManager::ShowInterstitialAd() {
    DebugLog("Showing InterstitialAd: " + _adInterstitialUnitId);
    // This object is passed as the listener, so the outcome arrives in OnAdShowComplete or
    // OnAdShowFailure, and both load the next advert.
    sdk().Show(_adInterstitialUnitId, this);
}

void ADSManager::ShowRewardedAd() {
    DebugLog("Showing RewardedAd: " + _adRewardedUnitId);
    sdk().Show(_adRewardedUnitId, this);
}

void ADSManager::ShowBannerAd() {
    DebugLog("Showing Banner: " + _adBannerUnitId);
    sdk().ShowBanner(_adBannerUnitId);
}

void ADSManager::HideBannerAd() {
    DebugLog("Hide Banner: " + _adBannerUnitId);
    sdk().HideBanner(false);
}

// These three repeat InitAll's id assignments one format at a time and load nothing; InitBannerAD
// does not look at bIsBanner.
void ADSManager::InitInterstitialAD() { _adInterstitialUnitId = _androidInterstitialAdUnitId; }
void ADSManager::InitRewardedVideoAD() { _adRewardedUnitId = _androidRewardedAdUnitId; }
void ADSManager::InitBannerAD() {
    _adBannerUnitId = _androidBannerAdUnitId;
    sdk().SetBannerPosition(bannerPosition);
}

void ADSManager::RemoveADS() { bRewardedADIsLoaded = true; }

void ADSManager::OnAdShowStart(const std::string&) {}
void ADSManager::OnAdShowClick(const std::string&) {}

void ADSManager::OnAdShowComplete(const std::string& adUnitId, AdShowCompletionState state) {
    if (adUnitId == _adRewardedUnitId) {
        if (state == AdShowCompletionState::Completed) DebugLog("Rewarded ad completed");
        // Loads the next advert whatever the state, skipped or completed; the state only decides
        // the log line.
        LoadRewardedAd();
    }
    if (adUnitId == _adInterstitialUnitId) LoadInterstitialAd();
}

void ADSManager::OnAdShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) {
    DebugLog("Error showing Ad Unit " + adUnitId + ": " + ToString(error) + " - " + message);
    // A failed show is answered with a fresh load at once, without the 10-second wait that follows
    // a failed load.
    if (adUnitId == _adRewardedUnitId) LoadRewardedAd();
    if (adUnitId == _adInterstitialUnitId) LoadInterstitialAd();
}
