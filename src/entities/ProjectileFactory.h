// The projectiles of the effect events, as the battle scene's handlers create them: the kind at
// the event's "pos" with its "velocity", with a ground shadow where the kind flies above the
// ground (boulder, gnome, leaf ball). The caller adds the projectile and its shadow() to the scene.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Object.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

#include <vector>

class EntityEnemyBase;
class ProjectileBase;
class ProjectileTobinClone;
class TGSpriteBatch;

// A projectile of the PROJECTILE_TYPE on the batch; `extra` is the pixel's angle (degrees) or the
// gnome's quadrant, unused by the other kinds. A boulder is a parent. Null (logged) for another
// type.
engine::Ref<ProjectileBase> createProjectileOfType(int type, TGSpriteBatch* batch, GAME_MODE mode,
                                                   TGPoint position, TGPoint velocity, int extra = 0);

// The ground shadow of a flying projectile ("AssetShadow1"), not yet added to a scene.
engine::Ref<TGElement> createProjectileShadow(TGSpriteBatch* batch);

// The target of a clone the cloner sent (ConstantsEvent::EVENT_SPAWN_TOBBY_CLONE): among the
// creatures standing on tiles of the quadrant, the one whose hit point is nearest to the clone and closer
// than its enemy distance (the earliest in the list on a tie). Sets the clone's target point and enemy
// distance and returns true, or returns false and leaves the clone as it was: the scene then discards it.
bool aimClone(ProjectileTobinClone& clone, const std::vector<engine::Ref<EntityEnemyBase>>& creatures,
              int quadrant);

// How many lights one flash (ConstantsEvent::EVENT_SPAWN_LIGHT) makes: the creatures whose tile
// lies in the lane index (of any quadrant) and whose hit point is within 120·s of the point.
int countLitCreatures(const std::vector<engine::Ref<EntityEnemyBase>>& creatures, TGPoint at, int lane);
