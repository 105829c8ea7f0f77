// solvane-pelora: the whole application in one process and one window.
#include <pthread.h>

#include "app/lib/run.h"
#include "platform/heap_reuse.h"

int main(int argc, char** argv) {
  pthread_setname_np(pthread_self(), "main");
  pelora::platform::keep_large_blocks_for_reuse();
  return pelora::run(argc, argv);
}
