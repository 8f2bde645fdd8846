#include "console/texts.h"

#include <array>
#include <string>

#include "console/text_codec.h"

namespace tsubahaki::console {
namespace {

constexpr std::size_t TEXT_COUNT = static_cast<std::size_t>(TextId::Count);

// The game's words, kept readable here and converted to code page 932 once, on first use.
constexpr std::array<std::string_view, TEXT_COUNT> SOURCE_TEXTS = {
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
    "ファイル ",
    "quelp.dat",
    " を読み書き用に開きます．\n\n",
    "ファイルを開けないぞ．\n",
    "ランキングを保存できないぞ．\n",
    "[工場長]ﾟ３ﾟ)しかしランク外だ！！もっと働けよこのつば吐き野郎！！",
    "あなたは「",
    "位」にランクインしました。\n",
    "ランキングに登録するデータを入力して下さい\n",
    "■名前(半角",
    "字以内)：",
    "半角",
    "字以内で入力して下さい。\n",
    "==============================\n",
    "順位|名前　　　　　　　|給料\n",
    "------------------------------\n",
};

std::array<std::string, TEXT_COUNT> convertAll() {
    std::array<std::string, TEXT_COUNT> converted;
    for (std::size_t i = 0; i < TEXT_COUNT; ++i) converted[i] = utf8ToCp932(SOURCE_TEXTS[i]);
    return converted;
}

}  // namespace

std::string_view text(TextId id) {
    static const std::array<std::string, TEXT_COUNT> cp932 = convertAll();
    return cp932[static_cast<std::size_t>(id)];
}

std::string_view sourceText(TextId id) { return SOURCE_TEXTS[static_cast<std::size_t>(id)]; }

}  // namespace tsubahaki::console
