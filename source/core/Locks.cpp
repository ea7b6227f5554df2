#include "core/Locks.h"

std::mutex PrototypesLock;
std::mutex WorldObjectsLock;
std::mutex DeferredSpritesLock;
std::mutex LoadedLevelsLock;
std::mutex StateStackLock;
std::mutex SpriteListLock;
std::mutex LightListLock;
std::mutex ShaderCacheLock;
std::mutex ShaderBuildLock;
std::mutex TextureCacheLock;
std::mutex DebugCircleLock;
std::mutex DebugLineLock;
std::mutex AnimationLock;
std::mutex SimpleAnimationLock;
