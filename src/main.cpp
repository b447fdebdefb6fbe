#include <cstdio>

int main() {
  std::puts("pelleron");
  return 0;
}
