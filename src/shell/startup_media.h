// The pictures and sounds a new installation starts with, put in its code-table folder.
//
// installMedia(codes, pictures) copies every file of the folder `pictures` (the program's
// install/library) into codes + "library/", and writes codes + "sounds/": the program's
// numbered sounds TSoundNN.wav, the number recordings NumberNN.wav that NSOUND speaks with,
// and loop1.wav of the login. Number recordings are spoken Thai words made by espeak-ng when
// that program is installed, and short tones of their own pitch otherwise; the other
// sounds are tones. Files already there are left alone, so a site's own pictures and
// recordings survive. Returns false with the reason when a folder or file cannot be written;
// a missing `pictures` folder only leaves the pictures out (noted in *note).
//
// mediaFolder(exe) is the library/ folder of the program's shared files (see dataFolder()
// in shell/data_folder.h); "" when there are none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wb::shell {

bool installMedia(const std::string& codes, const std::string& pictures, std::string* why,
                  std::string* note = nullptr);

std::string mediaFolder(const std::string& exe);

// installForms(codes, forms) copies the document form files (*.txt) of the folder `forms`
// (the program's install/forms, beside install/library) into the code-table folder, where
// printing looks for them. A form already there in any letter case is left alone, so a
// site's own forms survive. False with the reason when a file cannot be written; a missing
// `forms` folder copies nothing and says so in *note.
bool installForms(const std::string& codes, const std::string& forms, std::string* why,
                  std::string* note = nullptr);

// A 16-bit mono wave file of a tone (freq Hz, ms long, soft edges); freq 0 is silence.
std::vector<uint8_t> toneWave(const std::vector<std::pair<int, int>>& notes, int rate = 11025);

}  // namespace wb::shell
