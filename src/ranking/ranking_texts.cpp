#include "ranking/ranking_texts.h"

#include "text/text_table.h"

namespace tsubahaki::ranking {
namespace {

// The ranking's words, in the order of RankingText.
constexpr text::TextSource<RankingText> SOURCE_TEXTS = {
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

const text::TextTable<RankingText>& table() {
    static const text::TextTable<RankingText> converted(SOURCE_TEXTS);
    return converted;
}

}  // namespace

std::string_view rankingText(RankingText id) { return table().cp932(id); }

std::string_view sourceText(RankingText id) { return table().source(id); }

}  // namespace tsubahaki::ranking
