// Runs a command whose hard links the kernel refuses as a FAT file system does:
// link and linkat fail with EPERM, an unnamed temporary file (O_TMPFILE) with
// EOPNOTSUPP, and a rename that exchanges two files with EINVAL. The power-loss
// simulation uses it on ext4 where the kernel has no FAT driver; the command
// cannot tell it from a file system that refuses links.
//   refuse-links COMMAND [ARGUMENT...]
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// The bit that makes an open an unnamed temporary file; the C library's
// O_TMPFILE also holds O_DIRECTORY, which every open of a folder sets.
#define TMPFILE_BIT 020000000u
#define RENAME_EXCHANGE_FLAG 2u

#define LOAD(field) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, field))
// The low 32 bits of argument i (x86-64 is little-endian).
#define LOAD_ARG(i) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[i]))
#define FAIL(error) BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error))
#define ALLOW BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)
// Jumps over `skip` statements unless the call is number nr.
#define UNLESS_CALL(nr, skip) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, (skip))
// Fails with error when any of bits is set in the value loaded, else allows.
#define FAIL_IF_SET(bits, error) \
  BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, (bits), 0, 1), FAIL(error), ALLOW

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
    return 64;
  }
  struct sock_filter filter[] = {
      LOAD(arch),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      FAIL(ENOSYS),  // another system-call table: nothing of ours runs there
      LOAD(nr),
      UNLESS_CALL(__NR_link, 1), FAIL(EPERM),
      UNLESS_CALL(__NR_linkat, 1), FAIL(EPERM),
      UNLESS_CALL(__NR_open, 4), LOAD_ARG(1), FAIL_IF_SET(TMPFILE_BIT, EOPNOTSUPP),
      UNLESS_CALL(__NR_openat, 4), LOAD_ARG(2), FAIL_IF_SET(TMPFILE_BIT, EOPNOTSUPP),
      UNLESS_CALL(__NR_renameat2, 4), LOAD_ARG(4), FAIL_IF_SET(RENAME_EXCHANGE_FLAG, EINVAL),
      // openat2 takes its flags in a record the filter cannot read: refused
      // whole, so that callers fall back on openat as on older kernels.
      UNLESS_CALL(__NR_openat2, 1), FAIL(ENOSYS),
      ALLOW,
  };
  struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    perror("refuse-links: the filter cannot be installed");
    return 70;
  }
  execvp(argv[1], argv + 1);
  perror("refuse-links: the command cannot be started");
  return 127;
}
