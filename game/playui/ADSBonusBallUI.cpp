/*
 * Publishes the notice and keeps it hidden until ShowAdsBonusBallUI switches it on; OK switches it
 * off again.
 */
#include "game/playui/ADSBonusBallUI.h"

void ADSBonusBallUI::Awake() {
    instance = this;
    if (btnOk) btnOk->onClick.AddListener([this] { OnOk(); });
    gameObject()->SetActive(false);
}

void ADSBonusBallUI::ShowAdsBonusBallUI() { gameObject()->SetActive(true); }

void ADSBonusBallUI::OnOk() { gameObject()->SetActive(false); }
