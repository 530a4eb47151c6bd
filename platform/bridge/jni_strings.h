#pragma once
// Strings across JNI. The game's strings are UTF-8; Java's are UTF-16. JNI's own "UTF" calls use
// modified UTF-8, which differs for characters outside the basic plane and for NUL, so the
// conversions go through UTF-16.

#include <jni.h>

#include <string>
#include <string_view>

namespace platform::jni {

/// A new local Java string of `utf8`; null with a Java exception pending when out of memory.
/// Malformed bytes become U+FFFD.
jstring toJava(JNIEnv* env, std::string_view utf8);
/// The UTF-8 text of a Java string; empty for null. Unpaired surrogates become U+FFFD.
std::string fromJava(JNIEnv* env, jstring s);

/// UTF-8 to UTF-16 and back, the two halves of the conversions above.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace platform::jni
