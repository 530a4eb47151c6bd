// Scenes register themselves by name from their own files; this file keeps the library linkable
// while there are none.
namespace scenes {
int sceneCatalogueVersion() {
    return 1;
}
}  // namespace scenes
