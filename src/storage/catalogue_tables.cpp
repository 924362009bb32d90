// The tables of the system, one block per table or family of twin tables.
//
// Widths. Fixed by the system: STAT 1, TICKET and DOC_NO 6 (running numbers), TMIN, TMOUT
// and TIME 8, ACCOUNT 1, PRINT 2, INDENT and RECORD 15, and every field of the work tables.
// The others are ours, chosen so that values fit where they travel:
//   - codes 10, the width of the code fields of the report work tables; the truck
//     registration 20 (the truck entry takes 20 and the pending-ticket search seeks "1" plus
//     all 20); user codes 15 (the login name);
//   - amounts and quantities N 12.2 (the work tables' width), prices N 13.3
//     ("999,999,999.999"), unit rates N 10.3 (the audit log writes them STR(x,10,3)),
//     whole-kilogram weights N 7 (six digits, the scale display's "999,999", and a sign);
//   - the seal fields N 6: DATA2 reaches 65535 + 86399 and DATA3 63714 + 80 + 40617.
// The seal sums STAT, TRUCK, TICKET, TMIN, TMOUT with their blanks and WIN, WOUT as text in
// their declared width, and stores DATA1..DATA3: the widths of all of these enter the seal
// and must never change, or the seals already written stop verifying.
#include "storage/catalogue.h"

namespace wb::catalogue {
namespace {

using A = std::string_view;

// ---------------------------------------------------------------- shared widths
constexpr int kCode = kWorkCodeLength;
constexpr int kTruck = 20;
constexpr int kUser = kUserCodeLength;
constexpr int kName = 50;
constexpr int kText = 50;  // remarks and address lines

constexpr FieldDef amount(std::string_view n) {
    return {n, 'N', 12, 2};
}
constexpr FieldDef price(std::string_view n) {
    return {n, 'N', 13, 3};
}
constexpr FieldDef rate(std::string_view n) {
    return {n, 'N', 10, 3};
}
constexpr FieldDef weight(std::string_view n) {
    return {n, 'N', 7, 0};
}
constexpr FieldDef code(std::string_view n) {
    return {n, 'C', kCode, 0};
}
constexpr FieldDef text(std::string_view n, int w) {
    return {n, 'C', w, 0};
}
constexpr FieldDef date(std::string_view n) {
    return {n, 'D', 8, 0};
}

// ---------------------------------------------------------------- weighings WDATA1..WDATA5
constexpr FieldDef kWdataFields[] = {
    text("STAT", 1),         // "1" weighed in, "2" finished
    text("TICKET", 6),       //
    text("TRUCK", kTruck),   // TRUCKDT CODE
    code("COMPANY"),         // FARMER (kinds 1, 2) or COMPANY (3, 4, 5) CODE
    code("PRODUCT"),         //
    code("WHOUSE"),          //
    code("UNIT"),            //
    code("MOISTURE"),        //
    code("MIXTURE"),         //
    code("QUALITY"),         //
    text("REMARK1", kText),  //
    text("REMARK2", kText),  //
    text("REMARK3", kText),  //
    text("REMARK4", kText),  // kinds 3, 4: order number in its first 10 characters
    amount("ADJ_W1"),        // weight deductions, kilograms
    amount("ADJ_W2"),        //
    amount("ADJ_W3"),        //
    amount("ADJ_M1"),        // money deductions
    amount("ADJ_M2"),        //
    amount("ADJ_M3"),        //
    date("DAYIN"),           //
    text("TMIN", 8),         // "hh:mm:ss"
    weight("WIN"),           //
    date("DAYOUT"),          //
    text("TMOUT", 8),        //
    weight("WOUT"),          //
    price("PRICE"),          //
    amount("QTY"),           //
    amount("AMOUNT"),        //
    amount("CASH"),          //
    amount("DRCR"),          //
    amount("CHEQUE"),        //
    text("CHQ_NO", 15),      //
    text("CHQ_BANK", 30),    //
    rate("RATE"),            // kilograms per unit of UNIT
    text("STAFF", kUser),    //
    amount("CLEAR"),         // part of DRCR settled by money lines
    text("ACCOUNT", 1),      // "1" settled, " " open
    {"PRINT", 'N', 2, 0},    // print count, stops at 99
    {"DATA1", 'N', 6, 0},    // seal: check sum
    {"DATA2", 'N', 6, 0},    // seal: random number
    {"DATA3", 'N', 6, 0},    // seal: key
};
constexpr IndexDef kWdata1Idx[] = {{"WDATA1", "STAT+TRUCK"},
                                   {"WDATA12", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA13", "COMPANY+ACCOUNT"}};
constexpr IndexDef kWdata2Idx[] = {{"WDATA2", "STAT+TRUCK"},
                                   {"WDATA22", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA23", "COMPANY+ACCOUNT"}};
constexpr IndexDef kWdata3Idx[] = {{"WDATA3", "STAT+TRUCK"},
                                   {"WDATA32", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA33", "COMPANY+ACCOUNT"}};
constexpr IndexDef kWdata4Idx[] = {{"WDATA4", "STAT+TRUCK"},
                                   {"WDATA42", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA43", "COMPANY+ACCOUNT"}};
constexpr IndexDef kWdata5Idx[] = {{"WDATA5", "STAT+TRUCK"},
                                   {"WDATA52", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA53", "COMPANY+ACCOUNT"}};
// Payments settle kinds 1 and 2 as DATA1 and DATA2, receipts kinds 3 and 4.
constexpr A kWdataData1[] = {"WDATA", "DATA1"};
constexpr A kWdataData2[] = {"WDATA", "DATA2"};
constexpr A kWdataOnly[] = {"WDATA"};

// ---------------------------------------------------------------- money MONEY1..MONEY4
// INDENT links the lines of payments and receipts; loans have no lines and leave it blank.
constexpr FieldDef kMoneyFields[] = {
    text("TICKET", 6),      date("DATE"),           text("INDENT", kLinkKeyLength),
    code("COMPANY"),        text("REMARK1", kText), text("REMARK2", kText),
    text("REMARK3", kText), amount("AMOUNT"),       amount("CASH"),
    amount("DRCR"),         amount("CHEQUE"),       text("CHQ_NO", 15),
    text("CHQ_BANK", 30),   text("STAFF", kUser),   {"PRINT", 'N', 2, 0},
};
constexpr IndexDef kMoney1Idx[] = {{"MONEY1", "DTOS(DATE)+TICKET"}};
constexpr IndexDef kMoney2Idx[] = {{"MONEY2", "DTOS(DATE)+TICKET"}};
constexpr IndexDef kMoney3Idx[] = {{"MONEY3", "DTOS(DATE)+TICKET"}};
constexpr IndexDef kMoney4Idx[] = {{"MONEY4", "DTOS(DATE)+TICKET"}};

// ---------------------------------------------------------------- production STOCK1
constexpr FieldDef kStock1Fields[] = {
    text("TICKET", 6),      date("DATE"),           text("INDENT", kLinkKeyLength),
    text("REMARK1", kText), text("REMARK2", kText), text("REMARK3", kText),
    text("STAFF", kUser),   {"PRINT", 'N', 2, 0},
};
constexpr IndexDef kStock1Idx[] = {{"STOCK1", "DTOS(DATE)+TICKET"}};

// ---------------------------------------------------------------- lines DETAIL1..DETAIL3
// One layout for the three: TYPE and TICKET serve the money lines, CODE..QTY production.
// TICKET and TIME have the widths of the weighing TICKET and TMIN: a line finds its ticket
// by DTOS(DATE)+TIME+TICKET on the weighing key DTOS(DAYIN)+TMIN+TICKET.
constexpr FieldDef kDetailFields[] = {
    text("INDENT", kLinkKeyLength),  // the owning document's key
    text("RECORD", kLinkKeyLength),  // the line's own key
    text("DOC_NO", 6),               //
    date("DOC_DATE"),                //
    text("TYPE", 3),                 // "REC", "CAN", "INV", "RET", "OTH"
    text("TICKET", 6),               //
    date("DATE"),                    //
    text("TIME", 8),                 //
    amount("AMOUNT"),                //
    code("COMPANY"),                 //
    code("CODE"),                    // PRODUCT CODE
    code("WHOUSE"),                  //
    code("UNIT"),                    //
    {"QTY", 'N', 13, 3},             // "999,999,999.999"
};
constexpr IndexDef kDetail1Idx[] = {{"DETAIL1", "INDENT+RECORD"}};
constexpr IndexDef kDetail2Idx[] = {{"DETAIL2", "INDENT+RECORD"}};
constexpr IndexDef kDetail3Idx[] = {{"DETAIL3", "INDENT+RECORD"}};
constexpr A kDetailAlias[] = {"DETAIL"};
constexpr A kDetail3Alias[] = {"DETAIL", "WDATA"};  // WDATA in one report

// ---------------------------------------------------------------- audit log AUDIT
// OLDDATA and NEWDATA hold the longest audited value, a remark.
constexpr FieldDef kAuditFields[] = {
    date("DATE"),         text("TIME", 8),     text("TICKET", 15),   // "TRK01-000123"
    text("STAFF", kUser), text("OLDDATA", 60), text("NEWDATA", 60),  //
    text("DESCRIP", 40),
};
constexpr IndexDef kAuditIdx[] = {{"AUDIT", "DTOS(DATE)+TIME"}};
constexpr A kAuditAlias[] = {"AUDIT"};

// ---------------------------------------------------------------- balances
constexpr FieldDef kStockFields[] = {
    code("CODE"),
    code("WHOUSE"),
    amount("BALANCE"),
    amount("BEGIN"),
};
constexpr IndexDef kStockIdx[] = {{"STOCK", "CODE+WHOUSE"}};
constexpr A kStockAlias[] = {"STOCK", "STATUS"};

constexpr FieldDef kPartyAccFields[] = {
    code("CODE"), amount("BALANCE"), amount("BORROW"), amount("BEGIN"), amount("BBEGIN"),
};
constexpr IndexDef kApaccIdx[] = {{"APACC", "CODE"}};
constexpr IndexDef kAraccIdx[] = {{"ARACC", "CODE"}};
constexpr A kApaccAlias[] = {"ACCOUNT", "STATUS", "APACC"};
constexpr A kAraccAlias[] = {"ACCOUNT", "STATUS", "ARACC"};

// CODE is the order number a sales ticket carries in the first 10 characters of REMARK4.
constexpr FieldDef kOraccFields[] = {
    code("CODE"),       date("DATE"),     code("COMPANY"),  code("PRODUCT"), amount("ORWEIGHT"),
    amount("ORAMOUNT"), amount("WEIGHT"), amount("AMOUNT"), price("PRICE"),
};
constexpr IndexDef kOraccIdx[] = {{"ORACC", "COMPANY+PRODUCT+CODE"}};
constexpr A kOraccAlias[] = {"ORDER", "STATUS"};

// ---------------------------------------------------------------- code tables
constexpr FieldDef kPartyFields[] = {
    code("CODE"),         text("NAME", kName),    text("ADDR1", kText),   text("ADDR2", kText),
    text("ADDR3", kText), text("REMARK1", kText), text("REMARK2", kText), text("REMARK3", kText),
};
constexpr IndexDef kFarmerIdx[] = {{"FARMER", "CODE"}};
constexpr A kFarmerAlias[] = {"FARMER"};
constexpr IndexDef kCompanyIdx[] = {{"COMPANY", "CODE"}};
constexpr A kCompanyAlias[] = {"COMPANY"};

constexpr FieldDef kProductFields[] = {
    code("CODE"),    text("NAME", kName), code("UNIT1"),   code("UNIT2"),          code("UNIT3"),
    price("PRICE1"), price("PRICE2"),     price("PRICE3"), text("REMARKS", kText),
};
constexpr IndexDef kProductIdx[] = {{"PRODUCT", "CODE"}};
constexpr A kProductAlias[] = {"PRODUCT"};

// PASS_W is the enciphered six-character password, TRUSTEE one level digit per position.
constexpr FieldDef kEmployeeFields[] = {
    text("CODE", kUser),
    text("NAME", kName),
    text("PASS_W", kPasswordLength),
    text("TRUSTEE", kRightsLength),
};
constexpr IndexDef kEmployeeIdx[] = {{"EMPLOYEE", "CODE"}};
constexpr A kEmployeeAlias[] = {"EMPLOYEE"};

constexpr FieldDef kWhouseFields[] = {code("CODE"), text("NAME", kName), text("REMARKS", kText)};
constexpr IndexDef kWhouseIdx[] = {{"WHOUSE", "CODE"}};
constexpr A kWhouseAlias[] = {"WHOUSE"};

constexpr FieldDef kUnitFields[] = {
    code("CODE"),
    text("NAME", kName),
    rate("RATE"),
    text("REMARKS", kText),
};
constexpr IndexDef kUnitIdx[] = {{"UNIT", "CODE"}};
constexpr A kUnitAlias[] = {"UNIT"};

// CODE as wide as the weighing TRUCK, which relates to it.
constexpr FieldDef kTruckFields[] = {
    text("CODE", kTruck), text("NAME", kName),    text("DRIVER", 30),
    weight("WEIGHT"),     text("REMARKS", kText),
};
constexpr IndexDef kTruckIdx[] = {{"TRUCKDT", "CODE"}};
constexpr A kTruckAlias[] = {"TRUCKDT"};

// Grades: deductions of price and weight per ton.
constexpr FieldDef kGradeFields[] = {
    code("CODE"), text("NAME", kName), amount("WEIGHT"), price("PRICE"), text("REMARKS", kText),
};
constexpr IndexDef kMoistureIdx[] = {{"MOISTURE", "CODE"}};
constexpr A kMoistureAlias[] = {"MOISTURE"};
constexpr IndexDef kMixtureIdx[] = {{"MIXTURE", "CODE"}};
constexpr A kMixtureAlias[] = {"MIXTURE"};
constexpr IndexDef kQualityIdx[] = {{"QUALITY", "CODE"}};
constexpr A kQualityAlias[] = {"QUALITY"};

// CSNO is wider than the six digits handed out, so that the step from 999999 to 1000000
// is stored and not turned into an overflow.
constexpr FieldDef kConsecFields[] = {
    code("CODE"),
    text("NAME", kName),
    {"CSNO", 'N', 10, 0},
    text("REMARKS", kText),
};
constexpr IndexDef kConsecIdx[] = {{"CONSEC", "CODE"}};
constexpr A kConsecAlias[] = {"CONSEC"};

// CODE names the report's definition file, CODE + ".txt": eight characters at most.
constexpr FieldDef kReplistFields[] = {text("CODE", 8), text("NAME", kName)};
constexpr IndexDef kReplistIdx[] = {{"REPLIST", "CODE"}};
constexpr A kReplistAlias[] = {"REPLIST"};

// Optional; only the rebuild touches it, when present.
constexpr FieldDef kLoggerFields[] = {code("CODE"), text("NAME", kName)};
constexpr IndexDef kLoggerIdx[] = {{"LOGGER", "CODE"}};

// ---------------------------------------------------------------- work tables (CDRV4)
constexpr FieldDef kLinesFields[] = {{"Code", 'C', 200, 0}};  // a form file, line by line
constexpr A kDocprnAlias[] = {"DOCPRN"};
constexpr A kRepprnAlias[] = {"REPPRN"};

constexpr FieldDef kDataselFields[] = {
    {"Type", 'C', 3, 0}, {"Check", 'C', 1, 0},  {"Ticket", 'C', 6, 0}, {"Date", 'D', 8, 0},
    {"Time", 'C', 8, 0}, {"Total", 'N', 12, 2}, {"DrCr", 'N', 12, 2},  {"Amount", 'N', 12, 2},
};
// The index file is named like the table; workFileName() gives both.
constexpr IndexDef kDataselIdx[] = {{"T_", "dtos(Date)+Ticket"}};
constexpr A kDataselAlias[] = {"DATASEL"};

// Report work table "D_" + user: the movement report's layout, and the summary report's.
// Their index key comes from the report definition.
constexpr FieldDef kAccWorkFields[] = {
    {"TYPE", 'C', 10, 0},    {"DATE", 'D', 8, 0},    {"TICKET", 'C', 6, 0},
    {"COMPANY", 'C', 10, 0}, {"FARMER", 'C', 10, 0}, {"PRODUCT", 'C', 10, 0},
    {"WHOUSE", 'C', 10, 0},  {"UNIT", 'C', 10, 0},   {"QTY", 'N', 12, 2},
    {"CASH", 'N', 12, 2},    {"DRCR", 'N', 12, 2},   {"CHEQUE", 'N', 12, 2},
    {"BORROW", 'N', 12, 2},
};
constexpr FieldDef kGlrWorkFields[] = {
    {"CODE", 'C', 10, 0},    {"DESCRIPT", 'C', 80, 0}, {"CASH", 'N', 12, 2},
    {"DRCR", 'N', 12, 2},    {"CHEQUE", 'N', 12, 2},   {"QTY", 'N', 12, 2},
    {"BALANCE", 'N', 12, 2}, {"BORROW", 'N', 12, 2},
};

// ---------------------------------------------------------------- the catalogue
constexpr Dir C1 = Dir::Codes;
constexpr Dir C2 = Dir::Transactions;
constexpr Dir C4 = Dir::Work;

// clang-format off
const TableDef kTables[] = {
    {"WDATA1", "WDATA1", C2, Kind::Weighing, "ข้อมูลการชั่งรับเข้า", kWdataData1, kWdata1Idx, 2, kWdataFields},
    {"WDATA2", "WDATA2", C2, Kind::Weighing, "ข้อมูลการชั่งส่งคืน", kWdataData2, kWdata2Idx, 2, kWdataFields},
    {"WDATA3", "WDATA3", C2, Kind::Weighing, "ข้อมูลการชั่งส่งออก", kWdataData1, kWdata3Idx, 2, kWdataFields},
    {"WDATA4", "WDATA4", C2, Kind::Weighing, "ข้อมูลการชั่งรับคืน", kWdataData2, kWdata4Idx, 2, kWdataFields},
    {"WDATA5", "WDATA5", C2, Kind::Weighing, "ข้อมูลการรับจ้างชั่ง", kWdataOnly, kWdata5Idx, 2, kWdataFields},

    {"MONEY1", "MONEY1", C2, Kind::Money, "ข้อมูลบันทึกการจ่ายเงิน", kWdataOnly, kMoney1Idx, 1, kMoneyFields},
    {"MONEY2", "MONEY2", C2, Kind::Money, "ข้อมูลบันทึกการรับเงิน", kWdataOnly, kMoney2Idx, 1, kMoneyFields},
    {"MONEY3", "MONEY3", C2, Kind::Money, "ข้อมูลบันทึกการให้กู้เงิน", kWdataOnly, kMoney3Idx, 1, kMoneyFields},
    {"MONEY4", "MONEY4", C2, Kind::Money, "ข้อมูลบันทึกการขอกู้เงิน", kWdataOnly, kMoney4Idx, 1, kMoneyFields},
    {"STOCK1", "STOCK1", C2, Kind::Production, "ข้อมูลบันทึกการผลิต", kWdataOnly, kStock1Idx, 1, kStock1Fields},

    {"DETAIL1", "DETAIL1", C2, Kind::Detail, "รายการบันทึกการจ่ายเงิน", kDetailAlias, kDetail1Idx, 1, kDetailFields},
    {"DETAIL2", "DETAIL2", C2, Kind::Detail, "รายการบันทึกการรับเงิน", kDetailAlias, kDetail2Idx, 1, kDetailFields},
    {"DETAIL3", "DETAIL3", C2, Kind::Detail, "รายการบันทึกการผลิต", kDetail3Alias, kDetail3Idx, 1, kDetailFields},

    {"AUDIT", "AUDIT", C2, Kind::Audit, "บันทึกการแก้ไข", kAuditAlias, kAuditIdx, 1, kAuditFields},
    {"STOCK", "STOCK", C2, Kind::Balance, "ข้อมูลบันทึกยอดสินค้า", kStockAlias, kStockIdx, 1, kStockFields},
    {"APACC", "APACC", C2, Kind::Balance, "ข้อมูลบันทึกยอดผู้ขาย", kApaccAlias, kApaccIdx, 1, kPartyAccFields},
    {"ARACC", "ARACC", C2, Kind::Balance, "ข้อมูลบันทึกยอดลูกค้า", kAraccAlias, kAraccIdx, 1, kPartyAccFields},
    {"ORACC", "ORACC", C2, Kind::Balance, "ข้อมูลบันทึกใบสั่งซื้อ", kOraccAlias, kOraccIdx, 1, kOraccFields},

    {"FARMER", "FARMER", C1, Kind::Code, "ตารางรหัสผู้ขาย", kFarmerAlias, kFarmerIdx, 1, kPartyFields},
    {"COMPANY", "COMPANY", C1, Kind::Code, "ตารางรหัสลูกค้า", kCompanyAlias, kCompanyIdx, 1, kPartyFields},
    {"PRODUCT", "PRODUCT", C1, Kind::Code, "ตารางรหัสสินค้า", kProductAlias, kProductIdx, 1, kProductFields},
    {"EMPLOYEE", "EMPLOYEE", C1, Kind::Code, "ตารางรหัสพนักงาน", kEmployeeAlias, kEmployeeIdx, 1, kEmployeeFields},
    {"WHOUSE", "WHOUSE", C1, Kind::Code, "ตารางรหัสคลังสินค้า", kWhouseAlias, kWhouseIdx, 1, kWhouseFields},
    {"UNIT", "UNIT", C1, Kind::Code, "ตารางรหัสหน่วยนับ", kUnitAlias, kUnitIdx, 1, kUnitFields},
    {"TRUCKDT", "TRUCKDT", C1, Kind::Code, "ตารางรหัสทะเบียนรถ", kTruckAlias, kTruckIdx, 1, kTruckFields},
    {"MOISTURE", "MOISTURE", C1, Kind::Code, "ตารางรหัสความชื้น", kMoistureAlias, kMoistureIdx, 1, kGradeFields},
    {"MIXTURE", "MIXTURE", C1, Kind::Code, "ตารางรหัสสิ่งเจือปน", kMixtureAlias, kMixtureIdx, 1, kGradeFields},
    {"QUALITY", "QUALITY", C1, Kind::Code, "ตารางรหัสคุณภาพ", kQualityAlias, kQualityIdx, 1, kGradeFields},
    {"CONSEC", "CONSEC", C1, Kind::Code, "ตารางรหัสเลขลำดับ", kConsecAlias, kConsecIdx, 1, kConsecFields},
    {"REPLIST", "REPLIST", C1, Kind::Code, "ตารางรหัสรายงาน", kReplistAlias, kReplistIdx, 1, kReplistFields},
    {"LOGGER", "LOGGER", C1, Kind::Code, "ตารางรหัสการบันทึก", {}, kLoggerIdx, 0, kLoggerFields, true},

    {"DOCPRN", "P_", C4, Kind::Work, "", kDocprnAlias, {}, 0, kLinesFields, false, UserPart::Trimmed},
    {"REPPRN", "R_", C4, Kind::Work, "", kRepprnAlias, {}, 0, kLinesFields, false, UserPart::Trimmed},
    {"DATASEL", "T_", C4, Kind::Work, "", kDataselAlias, kDataselIdx, 1, kDataselFields, false, UserPart::NoBlanks},
    {"D_ACC", "D_", C4, Kind::Work, "", kDetailAlias, {}, 0, kAccWorkFields, false, UserPart::Trimmed},
    {"D_GLR", "D_", C4, Kind::Work, "", kDetailAlias, {}, 0, kGlrWorkFields, false, UserPart::Trimmed},
};
// clang-format on

constexpr A kRunningCodes[] = {"TRK01", "TRK02", "TRK03", "TRK04", "TRK05",
                               "MON01", "MON02", "MON03", "MON04", "STK01"};
constexpr A kKindCodes[] = {"TRK01", "TRK02", "TRK03", "TRK04", "TRK05", "MON01", "MON02",
                            "MON03", "MON04", "STK01", "MON_1", "MON_2", "STK_1"};

}  // namespace

std::span<const TableDef> tables() {
    return kTables;
}
std::span<const std::string_view> runningNumberCodes() {
    return kRunningCodes;
}
std::span<const std::string_view> documentKindCodes() {
    return kKindCodes;
}

}  // namespace wb::catalogue
