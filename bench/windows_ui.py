"""The windows_ui kind: menus, dialogs, property panels and the command line
of a CAD program on Windows, 12 to 16 pixels, drawn ClearType-like (subpixel
RGB with coloured fringes) in light and dark mode, in free fonts.

The phrases are written apart from the line model's training vocabulary and
lean on voiced and small kana (ブ/プ, ズ/ス, ィ, ッ, ャ), which subpixel fringes
make hard to tell apart.
"""

from PIL import Image, ImageDraw

import screen_text

MENU_BAR = ["ファイル(F)", "編集(E)", "表示(V)", "挿入(I)", "形式(O)", "ツール(T)", "作図(D)",
            "寸法(N)", "修正(M)", "パラメトリック(P)", "ウィンドウ(W)"]
MENU_ITEMS = [
    "ブロックの挿入(B)...", "外部参照のアタッチ(R)...", "イメージのアタッチ(I)...",
    "ズーム(Z)", "画面移動(P)", "再作図(G)", "ビューポート(V)", "オブジェクトの選択",
    "グループ化(G)", "ブロック エディタ(B)", "データ書き出し(E)...", "ページ設定管理(G)...",
    "プロッタ管理(M)...", "バッチ印刷(B)...", "図面ユーティリティ(U)", "最近使ったファイル",
    "新規作成(N)...", "オブジェクトのプロパティ", "ハッチング編集(H)...", "ポリライン編集(P)",
    "スプライン(S)", "ジオメトリ拘束(G)", "ドロー順序(D)", "ダイナミック ブロック",
    "フィールドの更新(T)", "ツール パレット(P)", "デザインセンター(G)", "クイック計算(Q)",
]
SHORTCUTS = ["Ctrl+N", "Ctrl+O", "Ctrl+Shift+S", "Ctrl+P", "Ctrl+Z", "Ctrl+Y", "Ctrl+1",
             "Ctrl+3", "Ctrl+8", "F3", "F8", "F12", "Shift+F2"]
PROPERTY_GROUPS = ["一般", "ジオメトリ", "3D ビジュアライズ", "その他", "文字", "プロット スタイル"]
PROPERTY_NAMES = [
    "画層", "色", "線種", "線種尺度", "線の太さ", "透過性", "ハイパーリンク", "厚さ", "中心 X",
    "中心 Y", "半径", "直径", "円周", "面積", "始点 X", "終点 Y", "長さ", "角度", "文字スタイル",
    "位置合わせ", "回転", "幅係数", "傾斜角度", "ブロック名", "尺度 X", "注釈尺度",
    "ビジュアル スタイル", "マテリアル", "シャドウ表示", "ダイナミック UCS",
]
PROPERTY_VALUES = [
    "ByLayer", "ByBlock", "0", "1.0000", "0.25 mm", "0.50 mm", "既定", "なし", "左寄せ",
    "中央揃え", "はい", "いいえ", "2D ワイヤフレーム", "ホワイト", "レッド", "シアン", "ブルー",
    "グリーン", "イエロー", "マゼンタ", "連続線", "一点鎖線", "ゾーン分け", "ジェット気流",
    "シャドウを投影", "ギザギザ", "1:100", "45°", "12.5000", "2450.0000", "ぼかし",
]
DIALOG_TITLES = [
    "ブロックの挿入", "画層プロパティ管理", "文字スタイル管理", "寸法スタイル管理", "作図補助設定",
    "ハッチングとグラデーション", "クイック選択", "図面の修復", "線種管理", "単位管理",
    "ページ設定 - モデル", "ビュー管理", "データ抽出 - 開始", "ブロック属性管理",
]
DIALOG_LABELS = [
    "名前(N):", "パス:", "挿入位置", "画面上で指定(S)", "分解(D)", "均一尺度(U)",
    "単位: ミリメートル", "係数: 1.0000", "プレビューを表示", "既定に戻す", "現在に設定(C)",
    "フォント名(F):", "スタイル(Y):", "注釈尺度に合わせる", "ジグザグ線を使用", "グラデーション",
    "ブロック単位(B)", "ズームして表示", "オブジェクトを選択", "パターン(P):", "間隔(C):",
    "グリッド スナップ", "極トラッキングを使用", "オブジェクト スナップ オン(F3)",
    "ダイナミック入力を使用", "ポインタの入力設定", "バックアップ コピーを作成",
]
DIALOG_VALUES = ["ドア_片開き", "バルコニー手すり", "ジャンクション", "ブラケット照明",
                 "ゴシック体", "ベンチレーター", "グリース阻集器", "ドレンパン", "バタフライ弁",
                 "フレキシブル継手", "ユニットバス", "ショーケース", "シャッター_電動"]
BUTTON_LABELS = ["OK", "キャンセル", "参照(B)...", "詳細設定(D)...", "プレビュー(P)",
                 "ヘルプ(H)", "すべてクリア", "新規作成(N)", "削除(D)"]
STATUS_ITEMS = ["モデル", "グリッド", "スナップ", "直交モード", "極トラッキング",
                "オブジェクト スナップ", "ダイナミック入力", "線の太さ", "選択の循環",
                "注釈可視性", "ワークスペース切り替え", "クイック プロパティ", "ロック解除"]
COMMAND_LINES = [
    "コマンド: ZOOM", "窓の一点目を指定 または [全体(A)/中心(C)/ダイナミック(D)]:",
    "オブジェクトを選択: 1 個を検出", "ブロック名を入力 または [?]:",
    "挿入位置を指定 または [基点(B)/尺度(S)/回転(R)]:", "コマンド: _LAYER",
    "自動保存 ファイル: ドキュメント_3.sv$", "反対側のコーナーを指定:",
    "ポリラインの始点を指定:", "次の点を指定 または [円弧(A)/ジグザグ(Z)]:",
    "コマンド: _PROPERTIES", "選択セットにジオメトリがありません。",
]
LIGHT = [((255, 255, 255), (0, 0, 0)), ((240, 240, 240), (0, 0, 0)),
         ((243, 243, 243), (30, 30, 30))]
DARK = [((43, 43, 43), (230, 230, 230)), ((32, 32, 32), (255, 255, 255)),
        ((59, 68, 83), (240, 240, 240))]
UI_FONTS = ["noto_sans", "ipa_pgothic", "vl_pgothic", "takao_pgothic", "mplus1",
            "sawarabi_gothic", "maruberi", "ipa_gothic"]


class Canvas:
    def __init__(self, rng, width, height, ground, ink, name, size):
        self.rng, self.name, self.size, self.ink, self.ground = rng, name, size, ink, ground
        self.image = Image.new("RGB", (width, height), ground)
        self.draw = ImageDraw.Draw(self.image)
        self.lines = []

    def shade(self, amount):
        """The ground lightened (dark mode) or darkened (light mode)."""
        sign = 1 if sum(self.ground) < 384 else -1
        return tuple(max(0, min(255, c + sign * amount)) for c in self.ground)

    def text(self, text, x, y, ink=None):
        """Draws a line with its coverage's top left at (x, y) when it fits;
        returns its ink box."""
        if not screen_text.covers(self.name, text):
            return None
        width, height = screen_text.extent(text, self.name, self.size, "cleartype")
        if x + width > self.image.width - 2 or y + height > self.image.height - 2:
            return None
        box = screen_text.draw(self.image, text, self.name, self.size, "cleartype", (x, y),
                               ink or self.ink)
        if box:
            x0, y0, x1, y1 = box
            self.lines.append({"text": text, "box": [x0, y0, x1, y0, x1, y1, x0, y1],
                               "font": screen_text.font_file(self.name), "look": "cleartype"})
        return box

    def extent(self, text):
        return screen_text.extent(text, self.name, self.size, "cleartype")


def menus(c):
    rng = c.rng
    bar = c.size + 12
    c.draw.rectangle([0, 0, c.image.width, bar], fill=c.shade(8))
    x = 8
    items = rng.sample(MENU_BAR, rng.randrange(4, 8))
    opened = rng.randrange(min(3, len(items)))
    spots = []
    for item in items:
        box = c.text(item, x, 6)
        if not box:
            break
        spots.append(x)
        x += c.extent(item)[0] + rng.randrange(14, 22)
    left = spots[opened] - 4 if opened < len(spots) else 8
    entries = rng.sample(MENU_ITEMS, rng.randrange(5, 9))
    row = c.size + rng.randrange(9, 13)
    width = max(c.extent(e)[0] for e in entries) + 150
    top = bar + 1
    c.draw.rectangle([left, top, left + width, top + row * len(entries) + 8], fill=c.shade(14),
                     outline=c.shade(60))
    for index, entry in enumerate(entries):
        y = top + 5 + index * row
        if index == 0 and rng.random() < 0.5:
            c.draw.rectangle([left + 2, y - 2, left + width - 2, y + row - 4], fill=c.shade(30))
        c.text(entry, left + 30, y + 2)
        if rng.random() < 0.45:
            shortcut = rng.choice(SHORTCUTS)
            c.text(shortcut, left + width - 12 - c.extent(shortcut)[0], y + 2)
        if rng.random() < 0.2 and index < len(entries) - 1:
            c.draw.line([left + 28, y + row - 3, left + width - 6, y + row - 3],
                        fill=c.shade(50))


def dialog(c):
    rng = c.rng
    w, h = c.image.size
    c.draw.rectangle([0, 0, w, c.size + 14], fill=c.shade(20))
    c.text(rng.choice(DIALOG_TITLES), 10, 7)
    y = c.size + 26
    for label in rng.sample(DIALOG_LABELS, rng.randrange(3, 6)):
        kind = rng.random()
        if kind < 0.3:
            c.draw.rectangle([14, y + 2, 14 + c.size - 3, y + c.size - 1], outline=c.shade(120),
                             fill=c.shade(-10) if sum(c.ground) < 384 else (255, 255, 255))
            c.text(label, 20 + c.size, y)
        else:
            box = c.text(label, 14, y)
            if box and label.endswith(":"):
                x0 = box[2] + 12
                c.draw.rectangle([x0, y - 3, w - 20, y + c.size + 4], outline=c.shade(90),
                                 fill=c.shade(-12) if sum(c.ground) < 384 else (255, 255, 255))
                c.text(rng.choice(DIALOG_VALUES), x0 + 5, y)
        y += c.size + rng.randrange(12, 18)
    x = w - 14
    for label in rng.sample(BUTTON_LABELS, 2):
        tw, th = c.extent(label)
        bw = max(tw + 24, 80)
        bottom = h - 12
        c.draw.rectangle([x - bw, bottom - th - 12, x, bottom], fill=c.shade(25),
                         outline=c.shade(80))
        c.text(label, x - bw + (bw - tw) // 2, bottom - th - 6)
        x -= bw + 10


def properties(c):
    rng = c.rng
    w, h = c.image.size
    c.draw.rectangle([0, 0, w, c.size + 12], fill=c.shade(15))
    c.text(rng.choice(["プロパティ パレット", "クイック プロパティ", "オブジェクト情報"]), 8, 5)
    row = c.size + rng.randrange(8, 12)
    split = rng.randrange(110, 150)
    y = c.size + 18
    names = rng.sample(PROPERTY_NAMES, len(PROPERTY_NAMES))
    for group in rng.sample(PROPERTY_GROUPS, 2):
        if y + row > h - 4:
            break
        c.draw.rectangle([0, y - 3, w, y + row - 4], fill=c.shade(28))
        c.text(group, 8, y)
        y += row
        for _ in range(rng.randrange(3, 6)):
            if y + row > h - 4 or not names:
                break
            c.text(names.pop(), 18, y)
            c.draw.line([split, y - 3, split, y + row - 4], fill=c.shade(40))
            c.text(rng.choice(PROPERTY_VALUES), split + 8, y)
            c.draw.line([0, y + row - 4, w, y + row - 4], fill=c.shade(20))
            y += row


def command_line(c):
    rng = c.rng
    w, h = c.image.size
    row = c.size + rng.randrange(6, 10)
    y = 8
    for text in rng.sample(COMMAND_LINES, rng.randrange(3, 5)):
        if y + row > h - row - 16:
            break
        c.text(text, 8, y, ink=c.ink if rng.random() < 0.6 else c.shade(110))
        y += row
    bar = h - c.size - 14
    c.draw.rectangle([0, bar, w, h], fill=c.shade(18))
    x = 8
    for item in rng.sample(STATUS_ITEMS, rng.randrange(3, 6)):
        box = c.text(item, x, bar + 6)
        if not box:
            break
        x = box[2] + rng.randrange(16, 28)


LAYOUTS = [menus, dialog, properties, command_line]


def make_windows_ui(rng):
    dark = rng.random() < 0.4
    ground, ink = rng.choice(DARK if dark else LIGHT)
    name = rng.choice(UI_FONTS)
    size = rng.randrange(12, 17)
    layout = rng.choice(LAYOUTS)
    width, height = rng.randrange(380, 620), rng.randrange(200, 320)
    canvas = Canvas(rng, width, height, ground, ink, name, size)
    layout(canvas)
    return canvas.image, canvas.lines
