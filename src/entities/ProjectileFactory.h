// The projectiles of the effect events, as the battle scene's handlers create them: the kind at
// the event's "pos" with its "velocity", with a ground shadow where the kind flies above the
// ground (boulder, gnome, leaf ball). The caller adds the projectile and its shadow() to the scene.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Object.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

class ProjectileBase;
class TGSpriteBatch;

// A projectile of the PROJECTILE_TYPE on the batch; `extra` is the pixel's angle (degrees) or the
// gnome's quadrant, unused by the other kinds. A boulder is a parent. Null (logged) for another
// type.
engine::Ref<ProjectileBase> createProjectileOfType(int type, TGSpriteBatch* batch, GAME_MODE mode,
                                                   TGPoint position, TGPoint velocity, int extra = 0);

// The ground shadow of a flying projectile ("AssetShadow1"), not yet added to a scene.
engine::Ref<TGElement> createProjectileShadow(TGSpriteBatch* batch);
