/*
 * Stores the component's own object as objUIRoot on waking.
 */
#include "game/arcade/UIGetRoot.h"

void UIGetRoot::Awake() { objUIRoot = gameObject(); }
