/* The floor for a run of orbigrid: a program that already holds the finished bytes of
   orbigrid.cmod (model.h, made by bench/run with xxd -i from orbigrid's own output) and
   writes them with one write(). Whatever orbigrid takes beyond this is its own work. */
#include <fcntl.h>
#include <unistd.h>

#include "model.h"

int main(void) {
  const int file = open("orbigrid.cmod", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) return 1;
  if (write(file, orbigrid_cmod, orbigrid_cmod_len) != (ssize_t)orbigrid_cmod_len) return 1;
  return close(file) != 0;
}
