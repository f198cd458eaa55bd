/*
 * Stores this component's own object in a static reference at Awake.
 */
#include "game/playui/UIGetRoot.h"

void UIGetRoot::Awake() { objUIRoot = gameObject(); }
