#include "engine/ability_bonuses.h"

#include "engine/number_formats.h"
#include "engine/run_keys.h"

namespace quilvex {

// One ability a row: name, fight value %, AI value %. Names are matched byte for
// byte, FORGETFULL with its double L included. TWO_HEX_ATTACK_BREATH is the name
// mod files use; the breath flag of the damage effects has a spelling of its own.
constinit const std::array<AbilityBonus, kAbilityBonusCount> AbilityBonuses{{
    /*  1 */ {"NON_LIVING", 2, 2},
    /*  2 */ {"UNDEAD", 2, 2},
    /*  3 */ {"DRAGON_NATURE", 1, 1},
    /*  4 */ {"KING1", 1, 1},
    /*  5 */ {"KING2", 2, 2},
    /*  6 */ {"KING3", 3, 3},
    /*  7 */ {"FEARLESS", 5, 5},
    /*  8 */ {"NO_LUCK", 1, 1},
    /*  9 */ {"NO_MORALE", 1, 1},
    /* 10 */ {"SELF_MORALE", 2, 2},
    /* 11 */ {"SELF_LUCK", 2, 2},
    /* 12 */ {"FLYING", 7, 7},
    /* 13 */ {"SHOOTER", 10, 10},
    /* 14 */ {"CHARGE_IMMUNITY", 2, 2},
    /* 15 */ {"ADDITIONAL_ATTACK", 0, 0},
    /* 16 */ {"UNLIMITED_RETALIATIONS", 10, 10},
    /* 17 */ {"ADDITIONAL_RETALIATION", 5, 5},
    /* 18 */ {"JOUSTING", 3, 3},
    /* 19 */ {"HATE", 1, 1},
    /* 20 */ {"SPELL_LIKE_ATTACK", 3, 3},
    /* 21 */ {"THREE_HEADED_ATTACK", 0, 0},
    /* 22 */ {"ATTACKS_ALL_ADJACENT", 0, 0},
    /* 23 */ {"TWO_HEX_ATTACK_BREATH", 0, 0},
    /* 24 */ {"RETURN_AFTER_STRIKE", 3, 3},
    /* 25 */ {"ENEMY_DEFENCE_REDUCTION", 0, 0},
    /* 26 */ {"GENERAL_DAMAGE_REDUCTION", 5, 5},
    /* 27 */ {"GENERAL_ATTACK_REDUCTION", 0, 0},
    /* 28 */ {"DEFENSIVE_STANCE", 5, 5},
    /* 29 */ {"NO_DISTANCE_PENALTY", 7, 7},
    /* 30 */ {"NO_MELEE_PENALTY", 5, 5},
    /* 31 */ {"NO_WALL_PENALTY", 3, 3},
    /* 32 */ {"FREE_SHOOTING", 10, 10},
    /* 33 */ {"BLOCKS_RETALIATION", 5, 5},
    /* 34 */ {"CATAPULT", 10, 10},
    /* 35 */ {"CHANGES_SPELL_COST_FOR_ALLY", 7, 7},
    /* 36 */ {"CHANGES_SPELL_COST_FOR_ENEMY", 7, 7},
    /* 37 */ {"SPELL_RESISTANCE_AURA", 5, 5},
    /* 38 */ {"HP_REGENERATION", 2, 2},
    /* 39 */ {"FULL_HP_REGENERATION", 3, 3},
    /* 40 */ {"MANA_DRAIN", 3, 3},
    /* 41 */ {"MANA_CHANNELING", 3, 3},
    /* 42 */ {"LIFE_DRAIN", 5, 5},
    /* 43 */ {"DOUBLE_DAMAGE_CHANCE", 0, 0},
    /* 44 */ {"FEAR", 10, 10},
    /* 45 */ {"HEALER", 3, 3},
    /* 46 */ {"FIRE_SHIELD", 7, 7},
    /* 47 */ {"MAGIC_MIRROR", 4, 4},
    /* 48 */ {"ACID_BREATH", 3, 3},
    /* 49 */ {"DEATH_STARE", 10, 10},
    /* 50 */ {"SPELLCASTER", 5, 5},
    /* 51 */ {"ENCHANTER", 10, 10},
    /* 52 */ {"RANDOM_SPELLCASTER", 4, 4},
    /* 53 */ {"SPELL_AFTER_ATTACK", 3, 3},
    /* 54 */ {"SPELL_BEFORE_ATTACK", 3, 3},
    /* 55 */ {"CASTS", 0, 0},
    /* 56 */ {"SPECIFIC_SPELL_POWER", 0, 0},
    /* 57 */ {"CREATURE_SPELL_POWER", 0, 0},
    /* 58 */ {"CREATURE_ENCHANT_POWER", 0, 0},
    /* 59 */ {"DAEMON_SUMMONING", 7, 7},
    /* 60 */ {"REBIRTH", 5, 5},
    /* 61 */ {"ENCHANTED", 5, 5},
    /* 62 */ {"LEVEL_SPELL_IMMUNITY", 10, 10},
    /* 63 */ {"MAGIC_RESISTANCE", 5, 5},
    /* 64 */ {"SPELL_DAMAGE_REDUCTION", 2, 2},
    /* 65 */ {"MORE_DAMAGE_FROM_SPELL", -2, -2},
    /* 66 */ {"WATER_IMMUNITY", 2, 2},
    /* 67 */ {"EARTH_IMMUNITY", 2, 2},
    /* 68 */ {"AIR_IMMUNITY", 2, 2},
    /* 69 */ {"MIND_IMMUNITY", 2, 2},
    /* 70 */ {"SPELL_IMMUNITY", 1, 1},
    /* 71 */ {"DIRECT_DAMAGE_IMMUNITY", 10, 10},
    /* 72 */ {"RECEPTIVE", 3, 3},
    /* 73 */ {"POISON", 3, 3},
    /* 74 */ {"SLAYER", 3, 3},
    /* 75 */ {"BIND_EFFECT", 0, 0},
    /* 76 */ {"FORGETFULL", -7, -7},
    /* 77 */ {"NOT_ACTIVE", -10, -10},
    /* 78 */ {"ALWAYS_MINIMUM_DAMAGE", -5, -5},
    /* 79 */ {"ALWAYS_MAXIMUM_DAMAGE", 7, 7},
    /* 80 */ {"ATTACKS_NEAREST_CREATURE", -5, -5},
    /* 81 */ {"IN_FRENZY", 2, 2},
    /* 82 */ {"HYPNOTIZED", -10, -10},
}};

double ApplyPercent(double value, std::int32_t percent) {
  // (percent + 100.0) × 1/100 stays extended; only the product with the value is stored.
  const Extended factor = (static_cast<Extended>(percent) + Extended{100.0}) * kHundredth;
  return ExtendedProduct(factor, value);
}

namespace {

// The first row from `row` on whose ability the walk found, or the table's size.
// A creature has a few of the 82: the others are passed over in a loop that
// does nothing else.
std::size_t NextPresentRow(const KeyWalk& walk, std::size_t row) {
  while (row < AbilityBonuses.size() && walk.Of(kFirstBonusKey + row).present == kNoLine) ++row;
  return row;
}

}  // namespace

ValuePair ApplyAbilityBonuses(const CreatureText& text, KeyWalk& walk, ValuePair values) {
  Refresh(walk, text);
  // One walk over the text answers every row; the rows still apply in table order.
  for (std::size_t row = NextPresentRow(walk, 0); row < AbilityBonuses.size();
       row = NextPresentRow(walk, row + 1)) {
    values.fightValue = ApplyPercent(values.fightValue, AbilityBonuses[row].fightPercent);
    values.aiValue = ApplyPercent(values.aiValue, AbilityBonuses[row].aiPercent);
  }
  return values;
}

}  // namespace quilvex
