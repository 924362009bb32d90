/*
 * Fills the code tables of a new installation with fixed sample rows, one table at a time through
 * fill(). fill() opens a table exclusively, then for each row appends a record, puts each named
 * field by its index and writes the record; after the last row it releases the locks and commits.
 * The helpers t() and n() turn literals into Values, so each row reads as name and value pairs.
 * Any failure raises an Error in the DBFNTX subsystem with a sub-code matching the SubCode values
 * of the table layer, and stops everything that follows.
 */
#include "storage/demo_data.h"

#include <initializer_list>
#include <utility>

#include "base/cp874.h"
#include "base/error.h"
#include "storage/dbf.h"
#include "storage/fsname.h"

namespace wb::demo {

namespace {

using Row = std::initializer_list<std::pair<const char*, Value>>;

// Text value: the UTF-8 literal goes through T() before it becomes a Value, and every text field
// below is built this way.
Value t(const char* utf8) {
    return Value::text(T(utf8));
}
// Number value: every number below uses the same second argument 3, whether it is a whole rate
// such as 1000 or a price such as 2.65.
Value n(double v) {
    return Value::number(v, 3);
}

// Writes rows into the table named `table` in dir, in list order. The file name is the table name
// plus ".DBF", joined by fsname::join, so a dir with or without a trailing separator gives one
// path. An empty row list opens, unlocks and commits without appending.
void fill(const std::string& dir, const char* table, std::initializer_list<Row> rows) {
    dbf::DbfTable tbl;
    const std::string path = fsname::join(dir, std::string(table) + ".DBF");
    // Any open status other than Ok ends the fill with EG_OPEN, sub-code 1001.
    if (tbl.open(path, dbf::OpenMode::Exclusive) != dbf::OpenStatus::Ok)
        raise(EG_OPEN, "DBFNTX", 1001, "cannot open " + path + " exclusively", "demo data");
    for (const Row& row : rows) {
        // append() returning 0 counts as failure and is raised as EG_APPENDLOCK with sub-code
        // 1038.
        if (tbl.append() == 0)
            raise(EG_APPENDLOCK, "DBFNTX", 1038, "cannot append to " + path, "demo data");
        // Fields a row does not name are never put, so a FARMER row without REMARK1 keeps whatever
        // append() gave that field.
        for (const auto& [field, value] : row) {
            int i = tbl.fieldIndex(field);
            // A field name the table lacks is raised as EG_ARG, sub-code 1020, naming the path and
            // the field, so every name in the rows must match a field of the table.
            if (i < 0) raise(EG_ARG, "DBFNTX", 1020, path + " has no field " + field, "demo data");
            tbl.put(i, value);
        }
        tbl.write();
    }
    // Unlocking and commit happen only after all rows are written; a raise earlier skips both.
    tbl.unlockAll();
    tbl.commit();
}

}  // namespace

// Tables are filled in a fixed order, and the first failure stops the rest, so the tables after it
// get no rows.
void addDemoData(const std::string& dir) {
    fill(dir, "FARMER",
         {
             {{"CODE", t("S001")},
              {"NAME", t("นายสมชาย ใจดี")},
              {"ADDR1", t("45 หมู่ 2 ต.หนองบัวศาลา")},
              {"ADDR2", t("อ.เมืองนครราชสีมา")},
              {"ADDR3", t("จ.นครราชสีมา 30000")}},
             {{"CODE", t("S002")},
              {"NAME", t("นางสาวมาลี ศรีสุข")},
              {"ADDR1", t("12/3 หมู่ 5 ต.ท่าช้าง")},
              {"ADDR2", t("อ.เฉลิมพระเกียรติ")},
              {"ADDR3", t("จ.นครราชสีมา 30230")}},
             {{"CODE", t("S003")},
              {"NAME", t("นายประเสริฐ วงศ์ทอง")},
              {"ADDR1", t("88 หมู่ 1 ต.ในเมือง")},
              {"ADDR2", t("อ.พิมาย")},
              {"ADDR3", t("จ.นครราชสีมา 30110")}},
             {{"CODE", t("S004")},
              {"NAME", t("สหกรณ์การเกษตรโนนสูง จำกัด")},
              {"ADDR1", t("199 ถ.มิตรภาพ ต.โนนสูง")},
              {"ADDR2", t("อ.โนนสูง")},
              {"ADDR3", t("จ.นครราชสีมา 30160")},
              {"REMARK1", t("ส่งข้าวเปลือกทุกฤดู")}},
             {{"CODE", t("S005")},
              {"NAME", t("นายบุญมี แก้วมณี")},
              {"ADDR1", t("7 หมู่ 9 ต.บ้านแพ้ว")},
              {"ADDR2", t("อ.บ้านแพ้ว")},
              {"ADDR3", t("จ.สมุทรสาคร 74120")}},
         });
    fill(dir, "COMPANY",
         {
             {{"CODE", t("C001")},
              {"NAME", t("บริษัท ข้าวไทยเจริญ จำกัด")},
              {"ADDR1", t("99/1 ถ.มิตรภาพ ต.ในเมือง")},
              {"ADDR2", t("อ.เมืองขอนแก่น")},
              {"ADDR3", t("จ.ขอนแก่น 40000")}},
             {{"CODE", t("C002")},
              {"NAME", t("ห้างหุ้นส่วนจำกัด โรงสีเจริญผล")},
              {"ADDR1", t("23 หมู่ 4 ต.บางปลาม้า")},
              {"ADDR2", t("อ.บางปลาม้า")},
              {"ADDR3", t("จ.สุพรรณบุรี 72150")}},
             {{"CODE", t("C003")},
              {"NAME", t("บริษัท อาหารสัตว์สยาม จำกัด")},
              {"ADDR1", t("555 ถ.พระราม 2 แขวงแสมดำ")},
              {"ADDR2", t("เขตบางขุนเทียน")},
              {"ADDR3", t("กรุงเทพมหานคร 10150")}},
         });
    // RATE values: KG 1, TON and KWIAN 1000, SACK 100; the PRODUCT prices below follow these
    // ratios.
    fill(dir, "UNIT",
         {
             {{"CODE", t("KG")}, {"NAME", t("กิโลกรัม")}, {"RATE", n(1)}},
             {{"CODE", t("TON")}, {"NAME", t("ตัน")}, {"RATE", n(1000)}},
             {{"CODE", t("KWIAN")},
              {"NAME", t("เกวียน")},
              {"RATE", n(1000)},
              {"REMARKS", t("ข้าวเปลือก 1 เกวียน = 1,000 กิโลกรัม")}},
             {{"CODE", t("SACK")}, {"NAME", t("กระสอบ")}, {"RATE", n(100)}},
         });
    // UNIT1 to UNIT3 hold UNIT codes written above, and each price is PRICE1 scaled by the rates:
    // P01 15.5 per KG times 1000 gives 15500 for TON and KWIAN, P04 9.2 times 100 gives 920 for
    // SACK, and P05 starts from TON, 1150 / 1000 giving 1.15 for KG. Products with two units name
    // no UNIT3 or PRICE3.
    fill(dir, "PRODUCT",
         {
             {{"CODE", t("P01")},
              {"NAME", t("ข้าวเปลือกหอมมะลิ")},
              {"UNIT1", t("KG")},
              {"UNIT2", t("TON")},
              {"UNIT3", t("KWIAN")},
              {"PRICE1", n(15.5)},
              {"PRICE2", n(15500)},
              {"PRICE3", n(15500)}},
             {{"CODE", t("P02")},
              {"NAME", t("ข้าวเปลือกเหนียว")},
              {"UNIT1", t("KG")},
              {"UNIT2", t("TON")},
              {"UNIT3", t("KWIAN")},
              {"PRICE1", n(12.8)},
              {"PRICE2", n(12800)},
              {"PRICE3", n(12800)}},
             {{"CODE", t("P03")},
              {"NAME", t("มันสำปะหลังสด")},
              {"UNIT1", t("KG")},
              {"UNIT2", t("TON")},
              {"PRICE1", n(2.65)},
              {"PRICE2", n(2650)}},
             {{"CODE", t("P04")},
              {"NAME", t("ข้าวโพดเลี้ยงสัตว์")},
              {"UNIT1", t("KG")},
              {"UNIT2", t("TON")},
              {"UNIT3", t("SACK")},
              {"PRICE1", n(9.2)},
              {"PRICE2", n(9200)},
              {"PRICE3", n(920)}},
             {{"CODE", t("P05")},
              {"NAME", t("อ้อยโรงงาน")},
              {"UNIT1", t("TON")},
              {"UNIT2", t("KG")},
              {"PRICE1", n(1150)},
              {"PRICE2", n(1.15)}},
         });
    fill(dir, "WHOUSE",
         {
             {{"CODE", t("W01")}, {"NAME", t("โกดังกลาง")}},
             {{"CODE", t("W02")}, {"NAME", t("ลานตากข้าว")}, {"REMARKS", t("ใช้ช่วงฤดูเก็บเกี่ยว")}},
             {{"CODE", t("W03")}, {"NAME", t("ไซโลริมน้ำ")}},
         });
    // MOISTURE, MIXTURE and QUALITY rows each give CODE, NAME, WEIGHT and PRICE, and the first row
    // of each has WEIGHT and PRICE 0. Here PRICE is WEIGHT / 100 in every row: 20 gives 0.2, 60
    // gives 0.6.
    fill(
        dir, "MOISTURE",
        {
            {{"CODE", t("M14")}, {"NAME", t("ความชื้นไม่เกิน 14%")}, {"WEIGHT", n(0)}, {"PRICE", n(0)}},
            {{"CODE", t("M16")},
             {"NAME", t("ความชื้น 15-16%")},
             {"WEIGHT", n(20)},
             {"PRICE", n(0.2)}},
            {{"CODE", t("M18")},
             {"NAME", t("ความชื้น 17-18%")},
             {"WEIGHT", n(40)},
             {"PRICE", n(0.4)}},
            {{"CODE", t("M20")},
             {"NAME", t("ความชื้นเกิน 18%")},
             {"WEIGHT", n(60)},
             {"PRICE", n(0.6)}},
        });
    // Same shape as MOISTURE, with PRICE again WEIGHT / 100: 10 gives 0.1, 30 gives 0.3.
    fill(
        dir, "MIXTURE",
        {
            {{"CODE", t("X00")}, {"NAME", t("ไม่มีสิ่งเจือปน")}, {"WEIGHT", n(0)}, {"PRICE", n(0)}},
            {{"CODE", t("X02")},
             {"NAME", t("สิ่งเจือปนไม่เกิน 2%")},
             {"WEIGHT", n(10)},
             {"PRICE", n(0.1)}},
            {{"CODE", t("X05")}, {"NAME", t("สิ่งเจือปน 2-5%")}, {"WEIGHT", n(30)}, {"PRICE", n(0.3)}},
        });
    // QUALITY codes are single letters, and PRICE does not follow WEIGHT / 100 here: 5 gives 0.15.
    fill(dir, "QUALITY",
         {
             {{"CODE", t("A")}, {"NAME", t("เกรดเอ คุณภาพดีมาก")}, {"WEIGHT", n(0)}, {"PRICE", n(0)}},
             {{"CODE", t("B")}, {"NAME", t("เกรดบี คุณภาพดี")}, {"WEIGHT", n(5)}, {"PRICE", n(0.15)}},
             {{"CODE", t("C")},
              {"NAME", t("เกรดซี คุณภาพพอใช้")},
              {"WEIGHT", n(15)},
              {"PRICE", n(0.35)}},
         });
    // TRUCKDT codes mix digits, a hyphen, a space and Thai letters, and each row adds DRIVER and a
    // whole-number WEIGHT.
    fill(dir, "TRUCKDT",
         {
             {{"CODE", t("81-2345 นม")},
              {"NAME", t("รถสิบล้อ")},
              {"DRIVER", t("นายสมศักดิ์ มั่นคง")},
              {"WEIGHT", n(11500)}},
             {{"CODE", t("70-1122 ขก")},
              {"NAME", t("รถพ่วง")},
              {"DRIVER", t("นายวิชัย พรหมมา")},
              {"WEIGHT", n(15800)}},
             {{"CODE", t("3ฒ-4567 กทม")},
              {"NAME", t("รถหกล้อ")},
              {"DRIVER", t("นายอนุชา บุญเรือง")},
              {"WEIGHT", n(6200)}},
             {{"CODE", t("82-9001 สพ")},
              {"NAME", t("รถเทรลเลอร์")},
              {"DRIVER", t("นายสุรพล ทองดี")},
              {"WEIGHT", n(17300)}},
         });
}

}  // namespace wb::demo
