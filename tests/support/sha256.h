// SHA-256 of a byte string, as lower-case hex: the digest the golden runs
// keep for output files too large to check in whole (`sha256sum` agrees).
#pragma once

#include <string>

namespace blackbox {

std::string sha256_hex(const std::string& bytes);

}  // namespace blackbox
