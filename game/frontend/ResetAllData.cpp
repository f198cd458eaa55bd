#include "game/frontend/ResetAllData.h"

void ResetAllData::OnClick() { eng::DebugLog("ResetallData"); }
