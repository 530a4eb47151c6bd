/*
 * Turns a call into the texts that JNI lookups and log lines need: its type signature, the slashed
 * class name and a readable form.
 */
#include "platform/bridge/java_call.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

std::string jniSignature(const JavaCall& call) {
    std::string s = "(";
    // Argument types follow one another without separators: an int and a string with an int result
    // give `(ILjava/lang/String;)I`.
    for (const JavaArg& a : call.args)
        s += std::holds_alternative<int>(a) ? "I" : "Ljava/lang/String;";
    s += call.returns == JavaReturn::Int ? ")I" : ")V";
    return s;
}

std::string jniClassName(const std::string& dotted) {
    std::string s = dotted;
    std::replace(s.begin(), s.end(), '.', '/');
    return s;
}

std::string describe(const JavaCall& call) {
    std::string s = call.method + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0) s += ", ";
        if (const int* n = std::get_if<int>(&call.args[i]))
            s += fmt::format("{}", *n);
        else
            s += fmt::format("\"{}\"", std::get<std::string>(call.args[i]));
    }
    return s + ")";
}

}  // namespace platform
