/*
 * Defines the process-wide mutexes that SpinLockGuard takes by try-lock.
 */
#include "core/Locks.h"

std::mutex PrototypesLock;
std::mutex WorldObjectsLock;
std::mutex DeferredSpritesLock;
std::mutex StateStackLock;
