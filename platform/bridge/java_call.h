#pragma once
// One call from the game into Java: a static method of a named class or an instance method of the
// current activity, with int and string arguments and a void or int result. A phone makes these
// through JNI; the desktop uses a host that plays the publisher's Java class.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// The Java class of the game's Android activity; the publisher's host methods live on it.
inline constexpr const char* kHostActivityClass = "org.arena.game.HostActivity";

/// A Java int or a Java string.
using JavaArg = std::variant<int, std::string>;
using JavaArgs = std::vector<JavaArg>;

enum class JavaTarget {
    StaticMethod,      // a static method of `className`
    ActivityInstance,  // an instance method of the current activity (`className` unused)
};

enum class JavaReturn { Void, Int };

struct JavaCall {
    JavaTarget target = JavaTarget::StaticMethod;
    std::string className;  // dotted, "org.arena.game.HostActivity"
    std::string method;
    JavaArgs args;
    JavaReturn returns = JavaReturn::Void;
};

/// The Java side of the bridge.
class JavaRuntime {
  public:
    virtual ~JavaRuntime() = default;
    /// Makes the call on the main thread. The int result for `JavaReturn::Int` (0 for a void
    /// call that went through); nullopt when it failed: no such class or method, or a Java
    /// exception.
    virtual std::optional<int> call(const JavaCall& call) = 0;
};

/// The JNI type signature of a call, "(ILjava/lang/String;)V".
std::string jniSignature(const JavaCall& call);
/// The JNI form of a dotted class name, "org/arena/game/HostActivity".
std::string jniClassName(const std::string& dotted);
/// A readable form for logs: `showNative(10, 20, 3)`, strings quoted.
std::string describe(const JavaCall& call);

}  // namespace platform
