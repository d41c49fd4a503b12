"""The words of the cad_screen kind: written apart from the line model's
training vocabulary and from the other kinds' lists, in the characters
LibreCAD's unicode.lff draws (no φ, no circled digits, no half-width kana)."""

ROOM_NAMES = [
    "製図室", "試験室", "資料室", "相談室", "図書室", "湯茶室", "警備員室", "仮眠室", "撮影室",
    "計測室", "乾燥室", "電算室", "印刷室", "放送室", "医務室", "救護室", "談話室", "研修室",
    "工作室", "調理室", "冷蔵室", "保存庫", "収納庫", "教官室", "受付", "待合", "面談室",
    "閲覧室", "作業控室", "貯水室", "熱源室", "ポンプ室", "空調室", "通信室",
]
ROOM_LATIN = [
    "PUMP ROOM", "STAIR 2", "LOBBY", "STORE", "OFFICE 3", "PLANT", "CORRIDOR", "SHAFT",
    "MEZZANINE", "LOADING BAY", "CONTROL", "ARCHIVE",
]
# Equipment with the codes drawn beside them.
EQUIPMENT_LABELS = [
    "揚水ポンプ P-2", "雑用水槽 WT-1", "冷温水発生機 RH-1", "空冷チラー CH-2", "温水ヒーター HW-3",
    "油タンク OT-1", "消火ポンプ FP-1", "換気ファン VF-4", "排気ファン EX-7", "電磁弁 SV-3",
    "流量計 FM-2", "圧力計 PG-1", "温度計 TI-5", "分岐ヘッダー HD-1", "膨張水槽 ET-2",
    "壁掛形ユニット CU-8", "床置形ユニット FU-3", "外調機 OHU-1", "ルーフファン RF-2",
    "操作盤 OP-4", "監視盤 MP-1", "動力盤 PP-2", "電灯盤 LP-3", "集中検針盤 KB-1",
    "排水槽 DT-1", "集水槽 ST-2", "防火水槽 FW-1", "冷水塔 CT-3", "温水器 EH-2",
]
# Pipe and duct labels: system, then size or material.
PIPE_LABELS = [
    "上水管 HIVP25", "雑排水 VP75", "冷水管 40A", "温水往管 50A", "温水還管 50A", "油送管 15A",
    "通気立管 VP50", "屋外埋設管 PE100", "散水管 HIVP20", "中水管 VP30", "冷媒配管 9.52",
    "加湿管 15A", "揚水管 VP40", "放流管 VU150", "排水横主管 VP100", "消火連結管 100A",
    "給気主ダクト 400×250", "外気取入口 600×400", "排気口 300×300", "還気口 500×200",
]
LEVEL_LABELS = [
    "FL+450", "GL±0", "SL-150", "FL±0", "FL+3,200", "GL-1,800", "CH=2,450", "CH=2,600",
    "頂部 FL+900", "床面 FL-600", "設計GL+200",
]
SHEET_TITLES = [
    "SECTION B-B", "SECTION C-C", "ELEVATION EAST", "KEY PLAN", "DETAIL 7", "REV. D",
    "SCALE 1:30", "SCALE 1:250", "ALL PLACES", "U.N.O.", "N.T.S.", "MATCH LINE",
    "NORTH", "GRID LINE", "CLEAR HEIGHT", "SLOPE 1/80", "SEE SHEET M-12",
    "2階平面詳細", "屋外排水経路", "地階設備配置", "東側立面", "南北断面",
]
NOTE_LINES = [
    "点検扉 450□", "点検扉 600□", "ピット 深さ750", "傾斜 1/50 以上", "防振架台 共通",
    "支持金物 @1,800", "旧管 切り回し", "開孔 補強筋 D13", "スラブ 開孔 ○ 箇所", "断熱 厚25",
    "埋込 深さ40", "追加工事 範囲外", "脚部 固定", "将来用 空き",
]
# Latin notes for the Roman and GOST stroke fonts (φ only in GOST, which draws it).
LATIN_NOTES = [
    "CW 65A", "HWS 32A", "DRAIN 100A", "VENT 75A", "GAS 32A", "COND. DRAIN", "CHW SUPPLY",
    "CHW RETURN", "EXHAUST AIR", "FRESH AIR", "FIRE MAIN", "ELEC. RISER", "CABLE TRAY 300W",
    "SLEEVE 150", "ANCHOR BOLT M16", "BASE PLATE 19", "HOLD 2,750", "EL. +12,450",
]
GOST_NOTES = ["φ150", "φ32 SLEEVE", "2-φ22 HOLES", "φ600 MANHOLE", "PIPE φ89.1"]
GRID_LABELS = ["X6", "X7", "X8", "X9", "Y5", "Y6", "Y7", "Y8", "A", "B", "C", "D", "E"]
# Schedule headings and cells.
SCHEDULE_HEADS = ["機器番号", "機器名称", "能力", "電源", "設置場所", "摘要"]
SCHEDULE_NAMES = [
    "揚水ポンプ", "雑用水槽", "冷温水発生機", "空冷チラー", "換気ファン", "排気ファン",
    "外調機", "膨張水槽", "温水ヒーター", "消火ポンプ", "排水槽", "冷水塔",
]
SCHEDULE_RATINGS = [
    "2.2kW", "0.75kW", "35m³/min", "180L/min", "12m³", "450×300", "15kW", "7.5kW",
    "5.5kW", "1,200L", "60m³/h", "3.7kW",
]
SCHEDULE_SUPPLY = ["AC200V", "AC100V", "3相200V", "単相100V", "AC400V"]
SCHEDULE_PLACES = ["屋根上", "地下1階", "2階南側", "ピット内", "構外", "3階天井裏", "塔屋",
                   "1階ポンプ室"]
SCHEDULE_REMARKS = ["○", "付属品共", "防振ゴム付", "流用", "インバータ", "屋外形", "-", "自動交互"]
# Dimension strip values come from the segment lengths; these are their forms.
DIMENSION_FORMS = ["{:,}", "{}"]
