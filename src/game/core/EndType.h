/*
 * Fixes the two end choices DataManager::SetEndType takes as 0 and 1.
 */
#pragma once

enum class EndType : int { EndlessGame = 0, ComingSoonScreen = 1 };
