// The errors the evaluator raises, in one place so their codes stay consistent.
//
// Compile-time and name errors carry the subsystem "EXPR"; wrong operand or argument types
// at run time carry "BASE", like the run-time library's own argument errors. Descriptions
// are UTF-8; the expression text (code page 874) travels in the arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/value.h"

namespace wb::expr {

enum SubCode : int {
    kSubSyntax = 1001,
    kSubTooDeep = 1002,
    kSubNoVar = 1003,
    kSubNoFunc = 1004,
    kSubNoAlias = 1005,
    kSubNoField = 1006,
    kSubArgCount = 1007,
    kSubNotAssignable = 1008,
    kSubTextTooLong = 1009,
    // Run-time argument errors of the operators ("BASE").
    kSubEq = 1071,
    kSubNotEq = 1072,
    kSubLess = 1073,
    kSubLessEq = 1074,
    kSubGreater = 1075,
    kSubGreaterEq = 1076,
    kSubNot = 1077,
    kSubAnd = 1078,
    kSubOr = 1079,
    kSubNegate = 1080,
    kSubPlus = 1081,
    kSubMinus = 1082,
    kSubTimes = 1083,
    kSubDivide = 1084,
    kSubModulus = 1085,
    kSubPower = 1088,
    kSubExactEq = 1070,
    kSubIn = 1109,
    kSubIndex = 1068,
    kSubBound = 1132,
    kSubOverflow = 1089,
    kSubDateRange = 1090,  // a date moved before 01/01/0001 or after 31/12/9999
    kSubFunction = 1100,   // argument error of a library function
};

// The longest text an expression may build (REPLICATE, SPACE, concatenation).
constexpr size_t kMaxText = 1 << 20;

[[noreturn]] void syntaxError(std::string_view src, int pos, const std::string& what,
                              const std::string& near);
[[noreturn]] void compileError(int genCode, int subCode, std::string_view src,
                               const std::string& description);
[[noreturn]] void argError(int subCode, const std::string& operation, std::vector<Value> args);
[[noreturn]] void nameError(int genCode, int subCode, const std::string& description,
                            const std::string& name);

}  // namespace wb::expr
