// Keeps the game library non-empty while its subsystems are being filled in.
namespace game {
int gameLibraryVersion() {
    return 1;
}
}  // namespace game
