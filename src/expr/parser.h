// Parser of the expression language: a text to a tree of nodes.
//
// Grammar (lowest precedence first; binary operators associate to the left):
//   list      -> assign { ',' assign }               (only inside parentheses)
//   assign    -> target ':=' assign | or             (target: name, ALIAS->NAME, x[i])
//   or        -> and { '.OR.' and }
//   and       -> not { '.AND.' not }
//   not       -> ( '.NOT.' | '!' ) not | relation
//   relation  -> sum { ( '=' | '==' | '!=' | '<>' | '#' | '<' | '<=' | '>' | '>=' | '$' ) sum }
//   sum       -> product { ( '+' | '-' ) product }
//   product   -> power { ( '*' | '/' | '%' ) power }
//   power     -> unary { ( '**' | '^' ) unary }
//   unary     -> ( '-' | '+' ) unary | postfix
//   postfix   -> primary { '[' assign { ',' assign } ']' }
//   primary   -> number | text | .T. | .F. | NAME | NAME '->' NAME | NAME '(' [args] ')'
//              | '(' list ')'
//   args      -> [assign] { ',' [assign] }            (an omitted argument is NIL)
// Nesting and the depth of the resulting tree are bounded; beyond them, and on any other
// error, parse() throws Error EG_SYNTAX with the position and the token near it.
#pragma once

#include <string_view>

#include "expr/node.h"

namespace wb::expr {

constexpr int kMaxNesting = 100;  // parentheses, calls and prefix operators inside each other
constexpr int kMaxTreeDepth = 400;

NodePtr parse(std::string_view text);

}  // namespace wb::expr
