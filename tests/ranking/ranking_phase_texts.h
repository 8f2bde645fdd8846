#pragma once

#include <string>

namespace tsubahaki::ranking::testing::texts {

// What the ranking phase shows, in UTF-8.
inline const std::string OPENING_LINE = "ファイル quelp.dat を読み書き用に開きます．\n\n";
inline const std::string NOT_RANKED = "[工場長]ﾟ３ﾟ)しかしランク外だ！！もっと働けよこのつば吐き野郎！！\n";
inline const std::string ENTER_DATA = "ランキングに登録するデータを入力して下さい\n";
inline const std::string PROMPT = "■名前(半角15字以内)：";

inline std::string rankedAt(int place) { return "あなたは「" + std::to_string(place) + "位」にランクインしました。\n"; }

}  // namespace tsubahaki::ranking::testing::texts
