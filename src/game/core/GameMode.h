/*
 * Numbers the two modes that EventManager::SwitchGameMode chooses between.
 */
#pragma once

enum class GameMode : int { Normal = 0, Challenge = 1 };
