#pragma once
// The two header lines that a save of this build writes at the top of the file.

inline constexpr char kSavedHeader[] = "# Orvane Quillon configuration file\r\n# Version 3.0.0.25\r\n";
