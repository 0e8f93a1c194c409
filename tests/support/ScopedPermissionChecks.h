#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrelin::test
{

// Takes away, for one scope and this thread, the right to write where the
// permission bits forbid, or to read what they keep closed: the tests run as
// root in CI, where a read-only folder would still take every file and a
// file without read permission would still be read.
class ScopedPermissionChecks
{
public:
    ScopedPermissionChecks()
    {
        if (::syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped = ::syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedPermissionChecks()
    {
        if (dropped)
            ::syscall (SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool dropped = false;
};

} // namespace tavrelin::test
