// The subcommands of wbctl. Each takes the arguments after its name and returns the
// process exit code; each lives in a file of its own (cmd_<name>.cpp).
#pragma once

namespace wbctl {

int cmdEval(int argc, char** argv);
int cmdInit(int argc, char** argv);
int cmdCheck(int argc, char** argv);
int cmdReindex(int argc, char** argv);
int cmdRepair(int argc, char** argv);
int cmdDump(int argc, char** argv);
int cmdScale(int argc, char** argv);
int cmdWeigh(int argc, char** argv);
int cmdPrint(int argc, char** argv);
int cmdBalances(int argc, char** argv);
int cmdBackup(int argc, char** argv);
int cmdRestore(int argc, char** argv);
int cmdReport(int argc, char** argv);

}  // namespace wbctl
