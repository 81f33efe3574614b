# Renders templates with Django for comparison: reads a JSON list of {"template", "context"}
# from stdin and writes a JSON list of outputs, null where Django reports a syntax error.
import json
import sys

import django
from django.conf import settings

settings.configure(TEMPLATES=[{"BACKEND": "django.template.backends.django.DjangoTemplates"}])
django.setup()

from django.template import Context, Template, TemplateSyntaxError, engines

engine = engines["django"].engine
results = []
for case in json.load(sys.stdin):
    try:
        results.append(Template(case["template"], engine=engine).render(Context(case["context"])))
    except TemplateSyntaxError:
        results.append(None)
json.dump(results, sys.stdout)
