#!/usr/bin/env python3
# Run from this folder: python3 make_reports.py .
# Writes the report definitions of a new installation (code page 874, CR LF). The first line
# of each file, "* name", names the report in REPLIST when wbctl init installs it.
import os, sys
out = sys.argv[1]
W = 740  # right edge, hundredths of an inch

def L(sec, kind, cmd, f1, rest=""):
    return "%s %-2s %-5s %5d %s" % (sec, kind, cmd, f1, rest)
def R(sec, kind, cmd, f1, f2, f3=0, expr=""):
    return "%s %-2s %-5s %5d %5d %5d %s" % (sec, kind, cmd, f1, f2, f3, expr)
def rule(sec, pen="LINE1"):
    return R(sec, "LH", pen, 0, W)

MONEY = 'TRANSFORM(%s,"999,999,999.99")'
WEIGHT = 'TRANSFORM(%s,"999,999,999")'
QTY = 'TRANSFORM(%s,"999,999,999.99")'

def header(title_dates=True, cols=()):
    h = [L("H", "LF", "SAYC2", 370, "ALLTRIM(CHLINE)"),
         L("H", "LF", "SAYC2", 370, "CREPNAME")]
    if title_dates:
        h.append(L("H", "LF", "SAYC1", 370, '"ตั้งแต่วันที่ "+DTOC(CDAYBEG)+"  ถึงวันที่ "+DTOC(CDAYEND)'))
    else:
        h.append(L("H", "LF", "SAYC1", 370, '"ณ วันที่ "+DTOC(DATE())'))
    h.append(L("H", "NF", "SAYL1", W, '"หน้า "+LTRIM(STR(NPAGE))'))
    h.append(rule("H"))
    first = True
    for (x, align, text) in cols:
        h.append(L("H", "LF" if first else "NF", "SAY%s1" % align, x, '"%s"' % text))
        first = False
    h.append(rule("H"))
    return h

def footer():
    return [rule("F"), L("F", "LF", "SAYL1", W, '"มีต่อหน้าถัดไป"')]

def write(code, name, lines):
    data = "\r\n".join(["* " + name] + lines) + "\r\n"
    open(os.path.join(out, code + ".txt"), "wb").write(data.encode("cp874"))
    names.append((code, name))

names = []
KIND = {1: ("ชั่งซื้อ/รับเข้า", "FARMER", "ผู้ขาย"), 2: ("ชั่งส่งคืนสินค้า", "FARMER", "ผู้ขาย"),
        3: ("ชั่งขาย/ส่งออก", "COMPANY", "ผู้ซื้อ"), 4: ("ชั่งรับคืนสินค้า", "COMPANY", "ผู้ซื้อ")}

def totals(sec, label, arr):
    return [rule(sec), L(sec, "LF", "SAYR1", 0, label),
            L(sec, "NF", "SAYL1", 610, QTY % (arr + "[1]")),
            L(sec, "NF", "SAYL1", W, MONEY % (arr + "[2]"))]

for k in range(1, 5):
    cap, party, pcap = KIND[k]
    base = ["I,FILES WDATA%d" % k, "I,FORMS 6", "I,CONDI DETAIL->STAT=\"2\"", "I,LEFTM 40"]
    sums = [L("D", "SM", "SAYR1", 100, "DETAIL->QTY"), L("D", "SM", "SAYR1", 200, "DETAIL->AMOUNT")]
    # by date
    cols = [(0, "R", "เลขที่"), (60, "R", "ทะเบียนรถ"), (140, "R", pcap), (300, "R", "สินค้า"),
            (460, "L", "น้ำหนักเข้า"), (530, "L", "น้ำหนักออก"), (610, "L", "ปริมาณ"), (W, "L", "จำนวนเงิน")]
    d = [L("D", "LF", "SAYR1", 0, "DETAIL->TICKET"), L("D", "NF", "SAYR1", 60, "LEFT(DETAIL->TRUCK,12)"),
         L("D", "NF", "SAYR1", 140, "LEFT(%s->NAME,26)" % party), L("D", "NF", "SAYR1", 300, "LEFT(PRODUCT->NAME,22)"),
         L("D", "NF", "SAYL1", 460, WEIGHT % "DETAIL->WIN"), L("D", "NF", "SAYL1", 530, WEIGHT % "DETAIL->WOUT"),
         L("D", "NF", "SAYL1", 610, QTY % "DETAIL->QTY"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->AMOUNT")]
    write("TRK0%d" % k, "รายงานการ%s ตามวันที่" % cap,
          base + ["I,INDEX DTOS(DAYIN)+TICKET", "I,GROUP DTOS(DAYIN)", "I,BLOCK DTOS(DAYIN)"]
          + header(True, cols) + [L("G", "LF", "SAYR2", 0, '"วันที่ "+DTOC(DETAIL->DAYIN)'), L("G", "NA", "SAYR1", 100, "DTOC(DETAIL->DAYIN)")] + d + sums
          + totals("S", '"รวมวันที่ "+CDNAME[1]+"  "+LTRIM(STR(NSUM))+" ใบ"', "CSUM")
          + totals("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ใบ"', "CTOT") + footer())
    # by party
    cols = [(0, "R", "วันที่"), (90, "R", "เลขที่"), (150, "R", "ทะเบียนรถ"), (240, "R", "สินค้า"),
            (460, "L", "น้ำหนักสุทธิ"), (530, "L", "ราคา"), (610, "L", "ปริมาณ"), (W, "L", "จำนวนเงิน")]
    d = [L("D", "LF", "SAYR1", 0, "DTOC(DETAIL->DAYIN)"), L("D", "NF", "SAYR1", 90, "DETAIL->TICKET"),
         L("D", "NF", "SAYR1", 150, "LEFT(DETAIL->TRUCK,12)"), L("D", "NF", "SAYR1", 240, "LEFT(PRODUCT->NAME,30)"),
         L("D", "NF", "SAYL1", 460, WEIGHT % "ABS(DETAIL->WOUT-DETAIL->WIN)"),
         L("D", "NF", "SAYL1", 530, 'TRANSFORM(DETAIL->PRICE,"99,999.999")'),
         L("D", "NF", "SAYL1", 610, QTY % "DETAIL->QTY"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->AMOUNT")]
    write("TRK0%dA" % k, "รายงานการ%s ตาม%s" % (cap, pcap),
          base + ["I,INDEX COMPANY+DTOS(DAYIN)+TICKET", "I,GROUP COMPANY", "I,BLOCK COMPANY"]
          + header(True, cols)
          + [L("G", "LF", "SAYR2", 0, '"%s "+TRIM(DETAIL->COMPANY)+"  "+TRIM(%s->NAME)' % (pcap, party)),
             L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->COMPANY)")]
          + d + sums + totals("S", '"รวม "+CDNAME[1]+"  "+LTRIM(STR(NSUM))+" ใบ"', "CSUM")
          + totals("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ใบ"', "CTOT") + footer())
    # by product
    cols = [(0, "R", "วันที่"), (90, "R", "เลขที่"), (150, "R", pcap), (380, "L", "น้ำหนักสุทธิ"),
            (460, "L", "ราคา"), (610, "L", "ปริมาณ"), (W, "L", "จำนวนเงิน")]
    d = [L("D", "LF", "SAYR1", 0, "DTOC(DETAIL->DAYIN)"), L("D", "NF", "SAYR1", 90, "DETAIL->TICKET"),
         L("D", "NF", "SAYR1", 150, "LEFT(%s->NAME,30)" % party),
         L("D", "NF", "SAYL1", 380, WEIGHT % "ABS(DETAIL->WOUT-DETAIL->WIN)"),
         L("D", "NF", "SAYL1", 460, 'TRANSFORM(DETAIL->PRICE,"99,999.999")'),
         L("D", "NF", "SAYL1", 610, QTY % "DETAIL->QTY"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->AMOUNT")]
    write("TRK0%dB" % k, "รายงานการ%s ตามสินค้า" % cap,
          base + ["I,INDEX PRODUCT+DTOS(DAYIN)+TICKET", "I,GROUP PRODUCT", "I,BLOCK PRODUCT"]
          + header(True, cols)
          + [L("G", "LF", "SAYR2", 0, '"สินค้า "+TRIM(DETAIL->PRODUCT)+"  "+TRIM(PRODUCT->NAME)'),
             L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->PRODUCT)")]
          + d + sums + totals("S", '"รวม "+CDNAME[1]+"  "+LTRIM(STR(NSUM))+" ใบ"', "CSUM")
          + totals("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ใบ"', "CTOT") + footer())

# weighing for hire
base5 = ["I,FILES WDATA5", "I,FORMS 7", "I,CONDI DETAIL->STAT=\"2\"", "I,LEFTM 40"]
sums5 = [L("D", "SM", "SAYR1", 100, "ABS(DETAIL->WOUT-DETAIL->WIN)"), L("D", "SM", "SAYR1", 200, "DETAIL->AMOUNT")]
cols = [(0, "R", "วันที่"), (90, "R", "เลขที่"), (150, "R", "ทะเบียนรถ"), (240, "R", "ผู้จ้าง"),
        (480, "L", "น้ำหนักเข้า"), (550, "L", "น้ำหนักออก"), (610, "L", "สุทธิ"), (W, "L", "ค่าชั่ง")]
d5 = [L("D", "LF", "SAYR1", 0, "DTOC(DETAIL->DAYIN)"), L("D", "NF", "SAYR1", 90, "DETAIL->TICKET"),
      L("D", "NF", "SAYR1", 150, "LEFT(DETAIL->TRUCK,12)"), L("D", "NF", "SAYR1", 240, "LEFT(COMPANY->NAME,34)"),
      L("D", "NF", "SAYL1", 480, WEIGHT % "DETAIL->WIN"), L("D", "NF", "SAYL1", 550, WEIGHT % "DETAIL->WOUT"),
      L("D", "NF", "SAYL1", 610, WEIGHT % "ABS(DETAIL->WOUT-DETAIL->WIN)"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->AMOUNT")]
def totals5(sec, label, arr):
    return [rule(sec), L(sec, "LF", "SAYR1", 0, label), L(sec, "NF", "SAYL1", 610, WEIGHT % (arr + "[1]")),
            L(sec, "NF", "SAYL1", W, MONEY % (arr + "[2]"))]
write("TRK05", "รายงานการรับจ้างชั่ง ตามวันที่",
      base5 + ["I,INDEX DTOS(DAYIN)+TICKET", "I,GROUP DTOS(DAYIN)", "I,BLOCK DTOS(DAYIN)"] + header(True, cols)
      + [L("G", "LF", "SAYR2", 0, '"วันที่ "+DTOC(DETAIL->DAYIN)'), L("G", "NA", "SAYR1", 100, "DTOC(DETAIL->DAYIN)")] + d5 + sums5
      + totals5("S", '"รวมวันที่ "+CDNAME[1]+"  "+LTRIM(STR(NSUM))+" ใบ"', "CSUM")
      + totals5("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ใบ"', "CTOT") + footer())
write("TRK05A", "รายงานการรับจ้างชั่ง ตามผู้จ้าง",
      base5 + ["I,INDEX COMPANY+DTOS(DAYIN)+TICKET", "I,GROUP COMPANY", "I,BLOCK COMPANY"] + header(True, cols)
      + [L("G", "LF", "SAYR2", 0, '"ผู้จ้าง "+TRIM(DETAIL->COMPANY)+"  "+TRIM(COMPANY->NAME)'), L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->COMPANY)")] + d5 + sums5
      + totals5("S", '"รวม "+CDNAME[1]+"  "+LTRIM(STR(NSUM))+" ใบ"', "CSUM")
      + totals5("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ใบ"', "CTOT") + footer())

# money documents with lines: payments and receipts
TYPECAP = 'IIF(DETAIL->TYPE="REC","รับซื้อ",IIF(DETAIL->TYPE="CAN","ส่งคืน",IIF(DETAIL->TYPE="INV","ขาย",IIF(DETAIL->TYPE="RET","รับคืน","อื่นๆ"))))'
for k, cap, party, pcap in ((1, "การจ่ายเงิน", "FARMER", "ผู้ขาย"), (2, "การรับเงิน", "COMPANY", "ผู้ซื้อ")):
    cols = [(40, "R", "รายการ"), (140, "R", "ใบชั่งเลขที่"), (240, "R", "วันที่ชั่ง"), (W, "L", "จำนวนเงิน")]
    write("MON0%d" % k, "รายงาน%s" % cap,
          ["I,FILES MONEY%d" % k, "I,FORMS 2", "I,LEFTM 40", "I,INDEX DTOS(DOC_DATE)+DOC_NO+RECORD",
           "I,GROUP DTOS(DOC_DATE)+DOC_NO", "I,BLOCK DTOS(DOC_DATE)+DOC_NO"] + header(True, cols)
          + [L("G", "LF", "SAYR2", 0, '"เลขที่ "+HEAD->TICKET+"  วันที่ "+DTOC(HEAD->DATE)+"  %s "+TRIM(HEAD->COMPANY)+" "+TRIM(%s->NAME)' % (pcap, party)),
             L("G", "NA", "SAYR1", 100, '"เงินสด "+LTRIM(%s)+"  เช็ค "+LTRIM(%s)+"  อื่นๆ "+LTRIM(%s)' % (MONEY % "HEAD->CASH", MONEY % "HEAD->CHEQUE", MONEY % "HEAD->DRCR"))]
          + [L("D", "LF", "SAYR1", 40, TYPECAP), L("D", "NF", "SAYR1", 140, "DETAIL->TICKET"),
             L("D", "NF", "SAYR1", 240, "DTOC(DETAIL->DATE)"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->AMOUNT"),
             L("D", "SM", "SAYR1", 100, "DETAIL->AMOUNT")]
          + [rule("S"), L("S", "LF", "SAYR1", 40, '"รวมเอกสาร  "+CDNAME[1]'),
             L("S", "NF", "SAYL1", W, MONEY % "CSUM[1]")]
          + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"'),
             L("T", "NF", "SAYL1", W, MONEY % "CTOT[1]")] + footer())

# loans
for k, cap, party, pcap in ((3, "การให้กู้ยืมเงิน", "FARMER", "ผู้กู้"), (4, "การขอกู้ยืมเงิน", "COMPANY", "ผู้ให้กู้")):
    cols = [(0, "R", "เลขที่"), (70, "R", pcap), (440, "L", "เงินสด"), (540, "L", "เช็ค"), (W, "L", "รวม")]
    d = [L("D", "LF", "SAYR1", 0, "DETAIL->TICKET"), L("D", "NF", "SAYR1", 70, "LEFT(%s->NAME,40)" % party),
         L("D", "NF", "SAYL1", 440, MONEY % "DETAIL->CASH"), L("D", "NF", "SAYL1", 540, MONEY % "DETAIL->CHEQUE"),
         L("D", "NF", "SAYL1", W, MONEY % "(DETAIL->CASH+DETAIL->CHEQUE)"),
         L("D", "SM", "SAYR1", 100, "DETAIL->CASH"), L("D", "SM", "SAYR1", 200, "DETAIL->CHEQUE")]
    def t(sec, label, arr):
        return [rule(sec), L(sec, "LF", "SAYR1", 0, label), L(sec, "NF", "SAYL1", 440, MONEY % (arr + "[1]")),
                L(sec, "NF", "SAYL1", 540, MONEY % (arr + "[2]")), L(sec, "NF", "SAYL1", W, MONEY % ("(%s[1]+%s[2])" % (arr, arr)))]
    write("MON0%d" % k, "รายงาน%s" % cap,
          ["I,FILES MONEY%d" % k, "I,FORMS 2", "I,LEFTM 40", "I,INDEX DTOS(DATE)+TICKET", "I,GROUP DTOS(DATE)",
           "I,BLOCK DTOS(DATE)"] + header(True, cols)
          + [L("G", "LF", "SAYR2", 0, '"วันที่ "+DTOC(DETAIL->DATE)'), L("G", "NA", "SAYR1", 100, "DTOC(DETAIL->DATE)")] + d
          + t("S", '"รวมวันที่ "+CDNAME[1]', "CSUM") + t("T", '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"', "CTOT") + footer())

# production
cols = [(40, "R", "รหัสสินค้า"), (140, "R", "ชื่อสินค้า"), (420, "R", "คลัง"), (500, "R", "หน่วย"), (W, "L", "ปริมาณ")]
write("STK01", "รายงานการบันทึกการผลิต",
      ["I,FILES STOCK1", "I,FORMS 2", "I,LEFTM 40", "I,INDEX DTOS(DOC_DATE)+DOC_NO+RECORD",
       "I,GROUP DTOS(DOC_DATE)+DOC_NO", "I,BLOCK DTOS(DOC_DATE)+DOC_NO"] + header(True, cols)
      + [L("G", "LF", "SAYR2", 0, '"เลขที่ "+DETAIL->DOC_NO+"  วันที่ "+DTOC(DETAIL->DOC_DATE)+"  "+TRIM(HEAD->REMARK1)')]
      + [L("D", "LF", "SAYR1", 40, "DETAIL->CODE"), L("D", "NF", "SAYR1", 140, "LEFT(PRODUCT->NAME,40)"),
         L("D", "NF", "SAYR1", 420, "DETAIL->WHOUSE"), L("D", "NF", "SAYR1", 500, "DETAIL->UNIT"),
         L("D", "NF", "SAYL1", W, 'TRANSFORM(DETAIL->QTY,"999,999,999.999")'),
         L("D", "SM", "SAYR1", 100, "DETAIL->QTY")]
      + [rule("S"), L("S", "LF", "SAYR1", 40, '"รวมเอกสาร  "+LTRIM(STR(NSUM))+" รายการ"'), L("S", "NF", "SAYL1", W, 'TRANSFORM(CSUM[1],"999,999,999.999")')]
      + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"'),
         L("T", "NF", "SAYL1", W, 'TRANSFORM(CTOT[1],"999,999,999.999")')] + footer())

# status reports
cols = [(0, "R", "รหัสสินค้า"), (100, "R", "ชื่อสินค้า"), (420, "R", "คลังสินค้า"), (W, "L", "ยอดคงเหลือ")]
write("STA01", "รายงานสถานะสินค้าคงคลัง",
      ["I,FILES STOCK", "I,FORMS 3", "I,LEFTM 40", "I,INDEX CODE+WHOUSE", "I,GROUP CODE", "I,BLOCK CODE+WHOUSE"]
      + header(False, cols)
      + [L("D", "LF", "SAYR1", 0, "DETAIL->CODE"), L("D", "NF", "SAYR1", 100, "LEFT(PRODUCT->NAME,40)"),
         L("D", "NF", "SAYR1", 420, "DETAIL->WHOUSE"), L("D", "NF", "SAYL1", W, QTY % "DETAIL->BALANCE"),
         L("D", "SM", "SAYR1", 100, "DETAIL->BALANCE")]
      + [L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->CODE)")]
      + [L("S", "LF", "SAYL1", 600, '"รวม "+CDNAME[1]'), L("S", "NF", "SAYL1", W, QTY % "CSUM[1]")]
      + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"')] + footer())
for k, table, party, cap in ((2, "APACC", "FARMER", "เจ้าหนี้/ผู้ขาย"), (3, "ARACC", "COMPANY", "ลูกหนี้/ผู้ซื้อ")):
    cols = [(0, "R", "รหัส"), (100, "R", "ชื่อ"), (560, "L", "ยอดคงเหลือ"), (W, "L", "ยอดเงินกู้")]
    write("STA0%d" % k, "รายงานสถานะ%s" % cap,
          ["I,FILES %s" % table, "I,FORMS 3", "I,LEFTM 40", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE"]
          + header(False, cols)
          + [L("D", "LF", "SAYR1", 0, "DETAIL->CODE"), L("D", "NF", "SAYR1", 100, "LEFT(%s->NAME,50)" % party),
             L("D", "NF", "SAYL1", 560, MONEY % "DETAIL->BALANCE"), L("D", "NF", "SAYL1", W, MONEY % "DETAIL->BORROW"),
             L("D", "SM", "SAYR1", 100, "DETAIL->BALANCE"), L("D", "SM", "SAYR1", 200, "DETAIL->BORROW")]
          + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" ราย"'),
             L("T", "NF", "SAYL1", 560, MONEY % "CTOT[1]"), L("T", "NF", "SAYL1", W, MONEY % "CTOT[2]")] + footer())
cols = [(0, "R", "ใบสั่งซื้อ"), (90, "R", "วันที่"), (170, "R", "สินค้า"), (460, "L", "สั่ง"), (560, "L", "ส่งแล้ว"), (W, "L", "คงค้าง")]
write("STA04", "รายงานสถานะใบสั่งซื้อ",
      ["I,FILES ORACC", "I,FORMS 3", "I,LEFTM 40", "I,INDEX COMPANY+PRODUCT+CODE", "I,GROUP COMPANY", "I,BLOCK COMPANY"]
      + header(False, cols)
      + [L("G", "LF", "SAYR2", 0, '"ผู้ซื้อ "+TRIM(DETAIL->COMPANY)+"  "+TRIM(COMPANY->NAME)'), L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->COMPANY)")]
      + [L("D", "LF", "SAYR1", 0, "DETAIL->CODE"), L("D", "NF", "SAYR1", 90, "DTOC(DETAIL->DATE)"),
         L("D", "NF", "SAYR1", 170, "LEFT(PRODUCT->NAME,36)"), L("D", "NF", "SAYL1", 460, WEIGHT % "DETAIL->ORWEIGHT"),
         L("D", "NF", "SAYL1", 560, WEIGHT % "DETAIL->WEIGHT"), L("D", "NF", "SAYL1", W, WEIGHT % "(DETAIL->ORWEIGHT-DETAIL->WEIGHT)"),
         L("D", "SM", "SAYR1", 100, "DETAIL->ORWEIGHT"), L("D", "SM", "SAYR1", 200, "DETAIL->WEIGHT")]
      + [rule("S"), L("S", "LF", "SAYR1", 0, '"รวม "+CDNAME[1]'), L("S", "NF", "SAYL1", 460, WEIGHT % "CSUM[1]"),
         L("S", "NF", "SAYL1", 560, WEIGHT % "CSUM[2]"), L("S", "NF", "SAYL1", W, WEIGHT % "(CSUM[1]-CSUM[2])")]
      + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น"'), L("T", "NF", "SAYL1", 460, WEIGHT % "CTOT[1]"),
         L("T", "NF", "SAYL1", 560, WEIGHT % "CTOT[2]"), L("T", "NF", "SAYL1", W, WEIGHT % "(CTOT[1]-CTOT[2])")] + footer())

# code lists
CODES = [(1, "FARMER", "ผู้ขาย", [("ADDR1", 360, 40)]), (2, "COMPANY", "ลูกค้า", [("ADDR1", 360, 40)]),
         (3, "PRODUCT", "สินค้า", [("UNIT1", 460, 10), ("UNIT2", 540, 10)]), (4, "EMPLOYEE", "พนักงาน", []),
         (5, "WHOUSE", "คลังสินค้า", []), (6, "UNIT", "หน่วยนับ", []), (7, "TRUCKDT", "ทะเบียนรถ", []),
         (8, "MOISTURE", "ความชื้น", []), (9, "MIXTURE", "สิ่งเจือปน", []), (10, "QUALITY", "คุณภาพ", []),
         (11, "CONSEC", "เลขลำดับ", []), (12, "REPLIST", "รายงาน", [])]
for n, table, cap, extra in CODES:
    cols = [(0, "R", "รหัส"), (100, "R", "ชื่อ")]
    d = [L("D", "LF", "SAYR1", 0, "DETAIL->CODE"), L("D", "NF", "SAYR1", 100, "LEFT(DETAIL->NAME,%d)" % (40 if extra else 60))]
    for f, x, w in extra:
        d.append(L("D", "NF", "SAYR1", x, "LEFT(DETAIL->%s,%d)" % (f, w)))
    if table == "UNIT":
        cols.append((W, "L", "อัตรา"))
        d.append(L("D", "NF", "SAYL1", W, 'TRANSFORM(DETAIL->RATE,"999,999.9999")'))
    if table == "CONSEC":
        cols.append((W, "L", "เลขที่"))
        d.append(L("D", "NF", "SAYL1", W, "STR(DETAIL->CSNO,10)"))
    write("COD%02d" % n, "รายการรหัส%s" % cap,
          ["I,FILES %s" % table, "I,FORMS 1", "I,LEFTM 40", "I,INDEX CODE", "I,GROUP \"1\"", "I,BLOCK \"1\""]
          + header(False, cols) + d
          + [rule("T"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"')] + footer())

# movements
NIN = '"๙๙๙๙๙๙๙๙๙๙"'
TYPES = 'IIF(DETAIL->TYPE="REC","ซื้อ/รับเข้า",IIF(DETAIL->TYPE="CAN","ส่งคืน",IIF(DETAIL->TYPE="INV","ขาย",IIF(DETAIL->TYPE="RET","รับคืน","ผลิต"))))'
cols = [(0, "R", "วันที่"), (90, "R", "รายการ"), (200, "R", "เลขที่"), (460, "L", "รับเข้า"), (590, "L", "จ่ายออก"), (W, "L", "คงเหลือ")]
SIGN = 'IIF(DETAIL->TYPE="CAN".OR.DETAIL->TYPE="INV",-DETAIL->QTY,DETAIL->QTY)'
write("ACC01", "รายงานความเคลื่อนไหวสินค้า",
      ["I,FILES D_", "I,FORMS 4", "I,LEFTM 40", "I,INDEX PRODUCT+WHOUSE+DTOS(DATE)+TICKET", "I,GROUP PRODUCT",
       "I,BLOCK PRODUCT+WHOUSE", "I,CONDI DETAIL->PRODUCT<>%s" % NIN] + header(True, cols)
      + [L("B", "LF", "SAYR2", 0, '"สินค้า "+TRIM(DETAIL->PRODUCT)+" "+TRIM(PRODUCT->NAME)+"  คลัง "+TRIM(DETAIL->WHOUSE)'),
         L("B", "NF", "SAYL1", W, '"ยอดยกมา "+LTRIM(%s)' % (QTY % "STOCK->BEGIN")),
         L("B", "NA", "SAYR1", 100, "TRIM(DETAIL->PRODUCT)+\" คลัง \"+TRIM(DETAIL->WHOUSE)"),
         L("B", "NA", "SAYR1", 200, "STOCK->BEGIN")]
      + [L("D", "SM", "SAYR1", 100, SIGN),
         L("D", "LF", "SAYR1", 0, "DTOC(DETAIL->DATE)"), L("D", "NF", "SAYR1", 90, TYPES),
         L("D", "NF", "SAYR1", 200, "DETAIL->TICKET"),
         L("D", "NF", "SAYL1", 460, 'IIF(%s>0,%s,"")' % (SIGN, QTY % "DETAIL->QTY")),
         L("D", "NF", "SAYL1", 590, 'IIF(%s<0,%s,"")' % (SIGN, QTY % "DETAIL->QTY")),
         L("D", "NF", "SAYL1", W, QTY % "(CDNAME[2]+CSUB[1])")]
      + [rule("E"), L("E", "LF", "SAYR1", 90, '"ยอดคงเหลือ "+CDNAME[1]'),
         L("E", "NF", "SAYL1", W, QTY % "(CDNAME[2]+CSUB[1])")]
      + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"')] + footer())
for k, field, acc, party, cap, kinds in (
        (2, "FARMER", "APACC", "FARMER", "ผู้ขาย",
         ('IIF(DETAIL->TYPE="REC",DETAIL->DRCR,IIF(DETAIL->TYPE="CAN",-DETAIL->DRCR,IIF(DETAIL->TYPE="MON1",-(DETAIL->CASH+DETAIL->CHEQUE),0)))',
          'IIF(DETAIL->TYPE="MON1",-DETAIL->BORROW,IIF(DETAIL->TYPE="MON3",DETAIL->CASH+DETAIL->CHEQUE,0))',
          'IIF(DETAIL->TYPE="REC","ซื้อ",IIF(DETAIL->TYPE="CAN","ส่งคืน",IIF(DETAIL->TYPE="MON1","จ่ายเงิน","ให้กู้")))')),
        (3, "COMPANY", "ARACC", "COMPANY", "ผู้ซื้อ",
         ('IIF(DETAIL->TYPE="INV".OR.DETAIL->TYPE="SCL",DETAIL->DRCR,IIF(DETAIL->TYPE="RET",-DETAIL->DRCR,IIF(DETAIL->TYPE="MON2",-(DETAIL->CASH+DETAIL->CHEQUE),0)))',
          'IIF(DETAIL->TYPE="MON2",-DETAIL->BORROW,IIF(DETAIL->TYPE="MON4",DETAIL->CASH+DETAIL->CHEQUE,0))',
          'IIF(DETAIL->TYPE="INV","ขาย",IIF(DETAIL->TYPE="SCL","รับจ้างชั่ง",IIF(DETAIL->TYPE="RET","รับคืน",IIF(DETAIL->TYPE="MON2","รับเงิน","ขอกู้"))))'))):
    bal, loan, caps = kinds
    cols = [(0, "R", "วันที่"), (90, "R", "รายการ"), (190, "R", "เลขที่"), (420, "L", "เปลี่ยนแปลง"),
            (540, "L", "ยอดคงเหลือ"), (640, "L", "เงินกู้"), (W, "L", "ยอดเงินกู้")]
    write("ACC0%d" % k, "รายงานความเคลื่อนไหว%s" % cap,
          ["I,FILES D_", "I,FORMS 4", "I,LEFTM 40", "I,INDEX %s+DTOS(DATE)+TYPE+TICKET" % field, "I,GROUP %s" % field,
           "I,BLOCK %s" % field, "I,CONDI DETAIL->%s<>%s" % (field, NIN)] + header(True, cols)
          + [L("G", "LF", "SAYR2", 0, '"%s "+TRIM(DETAIL->%s)+" "+TRIM(%s->NAME)' % (cap, field, party)),
             L("G", "NF", "SAYL1", 540, MONEY % ("%s->BEGIN" % acc)), L("G", "NF", "SAYL1", W, MONEY % ("%s->BBEGIN" % acc)),
             L("G", "NA", "SAYR1", 100, "TRIM(DETAIL->%s)" % field), L("G", "NA", "SAYR1", 200, "%s->BEGIN" % acc),
             L("G", "NA", "SAYR1", 300, "%s->BBEGIN" % acc)]
          + [L("D", "SM", "SAYR1", 100, bal), L("D", "SM", "SAYR1", 200, loan),
             L("D", "LF", "SAYR1", 0, "DTOC(DETAIL->DATE)"), L("D", "NF", "SAYR1", 90, caps),
             L("D", "NF", "SAYR1", 190, "DETAIL->TICKET"), L("D", "NF", "SAYL1", 420, MONEY % bal.replace("DETAIL->", "DETAIL->") if len(MONEY % bal) <= 182 else MONEY % "0"),
             L("D", "NF", "SAYL1", 540, MONEY % "(CDNAME[2]+CSUM[1])"),
             L("D", "NF", "SAYL1", 640, MONEY % ("CSUM[2]")),
             L("D", "NF", "SAYL1", W, MONEY % "(CDNAME[3]+CSUM[2])")]
          + [rule("S"), L("S", "LF", "SAYR1", 90, '"ยอดคงเหลือ "+CDNAME[1]'),
             L("S", "NF", "SAYL1", 540, MONEY % "(CDNAME[2]+CSUM[1])"),
             L("S", "NF", "SAYL1", W, MONEY % "(CDNAME[3]+CSUM[2])")]
          + [rule("T", "LINE2"), L("T", "LF", "SAYR1", 0, '"รวมทั้งสิ้น  "+LTRIM(STR(NITEM))+" รายการ"')] + footer())

# summary
cols = [(0, "R", "รายการ"), (380, "L", "เงินสด"), (470, "L", "ลงบัญชี"), (560, "L", "เช็ค"), (650, "L", "คงเหลือ"), (W, "L", "เงินกู้")]
write("GLR01", "รายงานสรุปยอด",
      ["I,FILES D_", "I,FORMS 5", "I,LEFTM 40", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE"] + header(True, cols)
      + [L("D", "LF", "SAYR1", 0, "TRIM(DETAIL->DESCRIPT)"),
         L("D", "NF", "SAYL1", 380, 'IIF(DETAIL->CODE<"10","",%s)' % (MONEY % "DETAIL->CASH")),
         L("D", "NF", "SAYL1", 470, 'IIF(DETAIL->CODE<"10","",%s)' % (MONEY % "DETAIL->DRCR")),
         L("D", "NF", "SAYL1", 560, 'IIF(DETAIL->CODE<"10","",%s)' % (MONEY % "DETAIL->CHEQUE")),
         L("D", "NF", "SAYL1", 650, 'IIF(DETAIL->CODE<"10",%s,"")' % (MONEY % "DETAIL->BALANCE")),
         L("D", "NF", "SAYL1", W, 'IIF(DETAIL->CODE="02".OR.DETAIL->CODE="03",%s,"")' % (MONEY % "DETAIL->BORROW"))]
      + [rule("T", "LINE2")] + footer())

# check widths
for f in os.listdir(out):
    for i, l in enumerate(open(os.path.join(out, f), "rb").read().split(b"\r\n")):
        if len(l) > 200: print("too long", f, i + 1, len(l))
