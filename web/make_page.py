#!/usr/bin/env python3
"""Writes the page folder a web server serves, from what the game's link made.

  make_page.py --built DIR --source web/ --icons build/assets/icons --out build-web/page

The game's files (hearth.js, hearth.wasm, hearth.data) are copied under names
that carry a hash of their bytes (hearth.1a2b3c4d5e6f.wasm), so a server may
let browsers keep them for a year; index.html (which names them), the service
worker sw.js (which caches them for play without a network, under a cache
named by the build's hash), the web app manifest and the icons keep their
names and are revalidated. Every file that compresses is also written
gzip- (.gz) and brotli-compressed (.br) beside itself, for the server to send
as the browser accepts. The game files of earlier builds are removed;
build.json names the files of this one.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

GAME_FILES = ['hearth.js', 'hearth.wasm', 'hearth.data']
ICONS = [
    # file, size, purpose (as the manifest names them)
    ('icon-192.png', 192, 'any'),
    ('icon-512.png', 512, 'any'),
    ('icon-maskable-512.png', 512, 'maskable'),
    ('apple-touch-icon.png', 180, None),
]
# PNG pictures are compressed already.
COMPRESSED_KINDS = ('.html', '.js', '.wasm', '.data', '.json', '.webmanifest')
THEME = '#1b1f2a'


def sha256(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()


def write_if_changed(path, data):
    """Writes bytes to path through a temporary file, unless it holds them already."""
    if os.path.isfile(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return False
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def compress(path, brotli):
    """path.gz and path.br beside path (made again only when path is newer)."""
    src_time = os.stat(path).st_mtime_ns
    gz = path + '.gz'
    if not os.path.isfile(gz) or os.stat(gz).st_mtime_ns < src_time:
        with open(path, 'rb') as f:
            data = f.read()
        # mtime=0: the same input gives the same bytes.
        write_if_changed(gz, gzip.compress(data, compresslevel=9, mtime=0))
        os.utime(gz, ns=(src_time, src_time))
    br = path + '.br'
    if not os.path.isfile(br) or os.stat(br).st_mtime_ns < src_time:
        tmp = br + '.tmp'
        subprocess.run([brotli, '--force', '--quality=11', '--output=' + tmp, path], check=True)
        os.replace(tmp, br)
        os.utime(br, ns=(src_time, src_time))


def manifest(build):
    return {
        'name': 'Hearth',
        'short_name': 'Hearth',
        'description': 'A family-life game: a day of home, school runs and small adventures.',
        'id': './',
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'display_override': ['fullscreen', 'standalone'],
        'orientation': 'landscape',
        'background_color': THEME,
        'theme_color': THEME,
        'icons': [
            {'src': 'icons/' + name, 'sizes': '%dx%d' % (size, size), 'type': 'image/png',
             'purpose': purpose}
            for name, size, purpose in ICONS if purpose
        ],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--built', required=True, help="folder the game's link wrote")
    ap.add_argument('--source', required=True, help='the page sources (web/)')
    ap.add_argument('--icons', required=True, help="the asset step's icons folder")
    ap.add_argument('--out', required=True, help='the page folder')
    ap.add_argument('--locale', help="the compiled text catalogues (LANG.mo) the page's own texts read")
    ap.add_argument('--brotli', default='brotli')
    args = ap.parse_args()

    if not shutil.which(args.brotli):
        sys.exit('make_page.py: no %s program: install the brotli package (tools/web-deps.sh)'
                 % args.brotli)
    for name in GAME_FILES:
        if not os.path.isfile(os.path.join(args.built, name)):
            sys.exit('make_page.py: %s has no %s' % (args.built, name))
    for name, _, _ in ICONS:
        if not os.path.isfile(os.path.join(args.icons, name)):
            sys.exit('make_page.py: %s has no %s: build the native assets first (hearth_assets)'
                     % (args.icons, name))
    out = args.out
    os.makedirs(os.path.join(out, 'icons'), exist_ok=True)

    files = {}
    for name in GAME_FILES:
        stem, ext = os.path.splitext(name)
        hashed = '%s.%s%s' % (stem, sha256(os.path.join(args.built, name))[:12], ext)
        target = os.path.join(out, hashed)
        if not os.path.isfile(target):
            tmp = target + '.tmp'
            shutil.copyfile(os.path.join(args.built, name), tmp)
            os.replace(tmp, target)
        files[name] = hashed
    for name, _, _ in ICONS:
        with open(os.path.join(args.icons, name), 'rb') as f:
            write_if_changed(os.path.join(out, 'icons', name), f.read())

    # The catalogues beside the page: it translates its own texts (loading,
    # turn the phone, errors) before the game has started, offline too.
    catalogues = []
    if args.locale and os.path.isdir(args.locale):
        os.makedirs(os.path.join(out, 'locale'), exist_ok=True)
        for name in sorted(os.listdir(args.locale)):
            if name.endswith('.mo'):
                with open(os.path.join(args.locale, name), 'rb') as f:
                    write_if_changed(os.path.join(out, 'locale', name), f.read())
                catalogues.append('locale/' + name)

    with open(os.path.join(args.source, 'index.html'), encoding='utf-8') as f:
        shell = f.read()
    with open(os.path.join(args.source, 'sw.js'), encoding='utf-8') as f:
        worker = f.read()
    # The build is named by everything the page consists of, index.html's
    # text included, so a change to any of them is a new build.
    h = hashlib.sha256()
    for name in GAME_FILES:
        h.update(files[name].encode())
    for name, _, _ in ICONS:
        h.update(sha256(os.path.join(out, 'icons', name)).encode())
    for name in catalogues:
        h.update(sha256(os.path.join(out, name)).encode())
    h.update(shell.encode())
    h.update(worker.encode())
    build = h.hexdigest()[:12]

    page_files = {'build': build, 'files': files}
    cached = (['./', 'manifest.webmanifest'] + [files[n] for n in GAME_FILES] +
              ['icons/' + n for n, _, _ in ICONS] + catalogues)
    # the page's preload hints (see index.html)
    preload = json.dumps([['preload', files['hearth.js'], 'script'],
                          ['preload', files['hearth.wasm'], 'fetch', 'application/wasm'],
                          ['preload', files['hearth.data'], 'fetch']])
    for key, value in (('@BUILD@', build), ('@FILES@', json.dumps(files)), ('@PRELOAD@', preload)):
        shell = shell.replace(key, value)
    worker = worker.replace('@BUILD@', build).replace('@CACHED@', json.dumps(cached))
    write_if_changed(os.path.join(out, 'index.html'), shell.encode())
    write_if_changed(os.path.join(out, 'sw.js'), worker.encode())
    write_if_changed(os.path.join(out, 'manifest.webmanifest'),
                     (json.dumps(manifest(build), indent=2) + '\n').encode())
    write_if_changed(os.path.join(out, 'build.json'),
                     (json.dumps(page_files, indent=2) + '\n').encode())

    keep = {'index.html', 'sw.js', 'manifest.webmanifest', 'build.json', 'icons', 'locale'}
    keep.update(files.values())
    # An earlier build's game files (hashed, or the plain names older builds
    # wrote) and their compressed copies; nothing else in the folder is touched.
    earlier = re.compile(r'^hearth(\.[0-9a-f]{12})?\.(js|wasm|data)(\.gz|\.br|\.tmp)?$')
    for name in os.listdir(out):
        path = os.path.join(out, name)
        if name not in keep and earlier.match(name) and os.path.isfile(path):
            os.remove(path)
    for name in sorted(keep):
        path = os.path.join(out, name)
        if os.path.isfile(path) and name.endswith(COMPRESSED_KINDS):
            compress(path, args.brotli)
    print('page %s: %s' % (build, ', '.join(files[n] for n in GAME_FILES)))


if __name__ == '__main__':
    main()
