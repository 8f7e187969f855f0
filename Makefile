# SPDX-License-Identifier: GPL-3.0-or-later
# Quick start: `make play` builds and starts the game; `make test` builds and runs every test.
# Both first install what is missing from Debian's packages (as root), or print the one
# apt-get line to run.

# Everything the build and the tests run: CPack's DEB generator needs `file` and dpkg-dev's
# dpkg-shlibdeps; the installation tests check the package with lintian; the class-folder
# tests run Apache httpd from apache2-bin (not apache2, which would start a system service), and
# a keyring of their own: dbus-daemon, gnome-keyring's Secret Service and libsecret-tools'
# secret-tool (the program reaches libsecret, whose headers libsecret-1-dev has, with dlopen).
DEB_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpulse-dev libadplug-dev libpng-dev \
                libgtest-dev libgmock-dev libbenchmark-dev \
                libcairo2-dev libcurl4-openssl-dev libsecret-1-dev apache2-bin \
                dbus-daemon gnome-keyring libsecret-tools fonts-dejavu-core poppler-utils \
                desktop-file-utils appstream groff-base dpkg-dev file lintian gettext
FUZZ_PACKAGES := clang libclang-rt-14-dev
# `make bench`: a real window under Xvfb and a window manager, input by xdotool, a sound server
# per program, and DOSBox as the yardstick.
BENCH_PACKAGES := xvfb openbox xdotool pulseaudio dosbox
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz

.PHONY: play test build configure deps package screenshots sanitize fuzz bench clean format web serve-web web-test \
        pot pot-check po-update

# Only the program and its game directory: the tests are built by `make test`.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target game
	cd $(BUILD)/game && ./quorbix $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The Debian package, in $(BUILD)/ (quorbix_VERSION_ARCH.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# The pictures of the main screen and of each activity in docs/screenshots/, taken by the
# headless runner (tools/screenshots.sh).
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target game
	tools/screenshots.sh $(BUILD) docs/screenshots

# The same suite under AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORBIX_SANITIZE=ON -DQUORBIX_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, each run for a short bounded time (FUZZ_SECONDS) on its checked-in corpus;
# `make fuzz-long` is the campaign for a person to run (ten minutes per target by default).
FUZZ_SECONDS ?= 15
FUZZ_LONG_SECONDS ?= 600
fuzz:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(DEB_PACKAGES) $(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORBIX_FUZZ=ON -DQUORBIX_BENCHMARKS=OFF -DQUORBIX_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -L fuzz

fuzz-long:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_LONG_SECONDS)

# The benchmarks, then the figures of docs/PERFORMANCE.md: the costs in a real window next to
# DOSBox (tools/perf/window_costs.py: CPU, wake-ups and memory per screen, once with a sound
# server per program and once with SDL's dummy driver, each screen's goal and whether it is met)
# and the delay from a sound's event to its first sample (tools/perf/sound_latency.py). Those
# need xvfb, openbox, xdotool, pulseaudio and dosbox (installed first, as for the build), and
# are left out, saying so, where they are missing. About 20 minutes.
bench: build
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(DEB_PACKAGES) $(BENCH_PACKAGES)"
	@for b in $(BUILD)/benchmarks/*; do [ -x "$$b" ] && "$$b"; done
	@if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null; then \
	  command -v dosbox >/dev/null || echo "bench: no dosbox, so no side-by-side ratios (apt-get install dosbox)"; \
	  if command -v pulseaudio >/dev/null; then \
	    /usr/bin/python3 tools/perf/window_costs.py --game $(BUILD)/game --audio server; \
	  else echo "bench: no pulseaudio, so no figures with a sound server"; fi; \
	  /usr/bin/python3 tools/perf/window_costs.py --game $(BUILD)/game --audio dummy; \
	  if command -v pulseaudio >/dev/null; then /usr/bin/python3 tools/perf/sound_latency.py --game $(BUILD)/game --runs 3; fi; \
	else echo "bench: no Xvfb, openbox or xdotool, so no window figures (apt-get install xvfb openbox xdotool pulseaudio dosbox)"; fi

# The browser's build: a static site in $(WEB_BUILD)/site (and the program for Node.js that the
# tests use), with Debian's emscripten. It takes the game directory of the desktop build.
WEB_BUILD := build-web
WEB_PORT ?= 8000
WEB_PACKAGES := emscripten nodejs python3
WEB_TEST_PACKAGES := chromium chromium-driver python3-selenium
# Emscripten's JavaScript optimizer needs Debian's acorn.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
web: configure
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(WEB_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS) --target game embedded_art
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel -DQUORBIX_NATIVE_BUILD=$(abspath $(BUILD))
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The site is in $(WEB_BUILD)/site/: make serve-web serves it here, or copy it to a web server."

# Serves the site on this machine only, for trying it: http://127.0.0.1:$(WEB_PORT)/
serve-web: web
	@echo "Quorbix in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	cd $(WEB_BUILD)/site && /usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The Node.js program's runs of the headless scenarios against the desktop program's (--no-fm),
# then the page played in headless Chromium, then pupils' pages and desktop games sharing a
# class folder on Apache httpd (apache2-bin), and the teacher's page reading it.
web-test: web
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(WEB_TEST_PACKAGES)"
	/usr/bin/python3 tests/web/compare_with_native.py --native-build $(BUILD) --web-build $(WEB_BUILD) --work $(WEB_BUILD)/compare
	/usr/bin/python3 tests/web/browser_smoke.py --site $(WEB_BUILD)/site --work $(WEB_BUILD)/smoke
	/usr/bin/python3 tests/web/class_folder_browser.py --site $(WEB_BUILD)/site --native-build $(BUILD) --work $(WEB_BUILD)/class-folder

# Translations (gettext): `make pot` extracts the messages of the sources, the desktop entry and
# the AppStream file into po/quorbix.pot; `make po-update` merges each po/LANG.po of po/LINGUAS
# with it (new messages untranslated, changed ones fuzzy); `make pot-check` fails when the
# committed template is not what the sources give. The build compiles the .po files.
pot: configure
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="gettext appstream"
	cmake --build $(BUILD) --target art_pot
	ART_POT=$(BUILD)/po/art.pot po/make_pot.sh

pot-check: configure
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="gettext appstream"
	cmake --build $(BUILD) --target art_pot
	ART_POT=$(BUILD)/po/art.pot po/make_pot.sh --check

po-update: pot
	@for lang in $$(grep -v '^#' po/LINGUAS); do \
	  msgmerge --quiet --update --backup=none --no-wrap --sort-by-file --add-location=file po/$$lang.po po/quorbix.pot || exit 1; \
	done

deps:
	@missing=""; \
	for p in $(DEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
