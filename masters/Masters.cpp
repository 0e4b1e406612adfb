// The masters library: the test catalogue, doctors, centres, rate lists, employees and narrations.
namespace orvane::masters {
// Keeps the library non-empty before its first store lands.
int libraryVersion()
{
    return 1;
}
} // namespace orvane::masters
