// solvane-pelora: the whole application in one process and one window.
#include <pthread.h>

#include "app/lib/run.h"

int main(int argc, char** argv) {
  pthread_setname_np(pthread_self(), "main");
  return pelora::run(argc, argv);
}
