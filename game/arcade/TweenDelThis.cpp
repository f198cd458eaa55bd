/*
 * Removes the component's own object from the world on request.
 */
#include "game/arcade/TweenDelThis.h"

void TweenDelThis::DelThisObj() { world().Destroy(gameObject()); }
