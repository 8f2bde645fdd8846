#include "game/texts.h"

#include "text/text_table.h"

namespace tsubahaki::game {
namespace {

// The game's words, in the order of TextId.
constexpr text::TextSource<TextId> SOURCE_TEXTS = {
    "なにかキーを押してね\n\n",
    "今日も つばを飛ばして車を変色させるバイトか…",
    "Tを押すと何故かつばが飛ぶんだよなー",
    "Wで上に行けるしSだと下に行けるしー",
    "Aで左に行けて、Dで右に行けるんだよなー",
    "はぁ…だからなんなんだよ…意味わかんねぇよ…",
    "まず世界観がわからねぇよ……しかし病弱な妹のためだ……",
    "工場長",
    "うわああ！！兄ちゃんもうだめだーーー！！！",
    "[工場長]ﾟ３ﾟ)妹さん、あいつは…あいつは星になったぜ…。\n",
    "[工場長]ﾟ３ﾟ)最期につばで塗り替えた台数は ",
    "台だった…。\n",
    "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…\n",
    "あー終わった！！ゲーセン行こ！！！",
    "今日は帰らねぇぞーー！！！",
    "[工場長]ﾟ３ﾟ)今日は",
    "台塗り替えたが、\n",
    "回つばをかけられた。",
    "それを考慮して給料は",
    "円だ\n\n",
};

const text::TextTable<TextId>& table() {
    static const text::TextTable<TextId> converted(SOURCE_TEXTS);
    return converted;
}

}  // namespace

std::string_view text(TextId id) { return table().cp932(id); }

std::string_view sourceText(TextId id) { return table().source(id); }

}  // namespace tsubahaki::game
