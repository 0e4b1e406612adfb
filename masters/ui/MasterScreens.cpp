// The masters' screens library.
namespace orvane::masters {
int screensLibraryVersion()
{
    return 1;
}
} // namespace orvane::masters
